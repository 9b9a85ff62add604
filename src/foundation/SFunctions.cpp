/*
 * Converts script text into integers and points and derives geometry from them. ReadInteger is the
 * one integer reader: StrToIntOrZero keeps its value only on full success, while StrToPoint keeps
 * the partial value even on failure. StrToPoints cuts the text into parenthesised pieces and
 * passes each to StrToPoint; MassCenter sums into 64-bit totals and rounds with RoundedMean.
 */
#include "foundation/SFunctions.h"

#include <algorithm>

namespace {

// Returns -1 for any character that is not a digit of the base, which is how ReadInteger finds the
// end of the number; letters count only when hex is set.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an integer from the whole text. Returns false at the first character that does not fit (including a
// missing digit and a value out of range); value then holds what was read before that character, with its
// sign.
bool ReadInteger(std::string_view text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    // The one-character prefixes are checked first; "0x" needs a following x, so a plain "0" stays
    // a decimal digit.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    const uint64_t base = hex ? 16 : 10;
    // A negative decimal may reach 2147483648 so that "-2147483648" fits; hexadecimal takes the
    // full 32 bits and wraps on the cast below, so "$FFFFFFFF" and "-$1" both give -1.
    const uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    uint64_t magnitude = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], hex);
        if (digit < 0) break;
        const uint64_t next = magnitude * base + static_cast<uint64_t>(digit);
        // A digit that would pass the limit stops the loop like a bad character: "99999999999"
        // leaves 999999999 and returns false.
        if (next > limit) break;
        magnitude = next;
        anyDigit = true;
    }
    uint32_t bits = static_cast<uint32_t>(magnitude);
    // Negating in unsigned arithmetic turns 2147483648 into the bit pattern of the smallest
    // int32_t without signed overflow.
    if (negative) bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return anyDigit && i == text.size();
}

// Rounds sum / count to the nearest integer, ties to even; count > 0.
int32_t RoundedMean(int64_t sum, int64_t count) {
    // C++ division truncates toward zero; the correction below makes it floor division with the
    // remainder in [0, count): sum -3, count 2 gives quotient -2, remainder 1.
    int64_t quotient = sum / count;
    int64_t remainder = sum % count;
    if (remainder < 0) {
        quotient -= 1;
        remainder += count;
    }
    // A tie goes to the even quotient: 5/2 stays 2, 7/2 becomes 4, and -3/2 stays -2.
    if (2 * remainder > count || (2 * remainder == count && quotient % 2 != 0)) quotient += 1;
    return static_cast<int32_t>(quotient);
}

} // namespace

bool PointInRect(const TRect& rect, const TPoint& point) {
    return rect.Left <= point.X && point.X <= rect.Right && rect.Top <= point.Y && point.Y <= rect.Bottom;
}

bool IntegerInList(int32_t value, const TIntegers& list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void AddInteger(TIntegers& list, int32_t value) {
    list.push_back(value);
}

TPoint StrToPoint(std::string_view text) {
    TPoint point{0, 0};
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        ReadInteger(text, point.Y);
        return point;
    }
    ReadInteger(text.substr(0, comma), point.X);
    ReadInteger(text.substr(comma + 1), point.Y);
    return point;
}

void AddPoint(TPoints& points, const TPoint& point) {
    points.push_back(point);
}

void StrToPoints(std::string_view text, TPoints& points) {
    points.clear();
    // Without both a "(" and a ")" anywhere, points stays empty.
    if (text.find('(') == std::string_view::npos || text.find(')') == std::string_view::npos) return;
    while (!text.empty()) {
        const size_t open = text.find('(');
        const size_t close = text.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos) return;
        // A ")" before the next "(" closes an empty pair, which reads as (0, 0).
        AddPoint(points, StrToPoint(open < close ? text.substr(open + 1, close - open - 1) : ""));
        // For "(1,2)(3" the first pass adds {1, 2}; the rest "(3" has no ")" and ends the reading.
        text.remove_prefix(close + 1);
    }
}

TPoint MassCenter(const TPoints& points) {
    if (points.empty()) return TPoint{0, 0};
    // 64-bit sums let many 32-bit coordinates add without overflow before the division.
    int64_t sumX = 0;
    int64_t sumY = 0;
    for (const TPoint& point : points) {
        sumX += point.X;
        sumY += point.Y;
    }
    const auto count = static_cast<int64_t>(points.size());
    return TPoint{RoundedMean(sumX, count), RoundedMean(sumY, count)};
}

int32_t StrToIntOrZero(std::string_view text) {
    int32_t value = 0;
    // ReadInteger's partial value is dropped on failure, so "5px" gives 0.
    return ReadInteger(text, value) ? value : 0;
}

std::string BoolToText(bool value) {
    return value ? "True" : "False";
}
