#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small conversions between the script functions' text arguments (coordinate lists, integers) and geometry,
// and the boolean text of log lines. All are pure functions.

struct TPoint {
    int32_t X;
    int32_t Y;

    bool operator==(const TPoint&) const = default;
};

// All four edges belong to the rectangle.
struct TRect {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

using TIntegers = std::vector<int32_t>;
using TPoints = std::vector<TPoint>;

bool PointInRect(const TRect& rect, const TPoint& point);
bool IntegerInList(int32_t value, const TIntegers& list);
void AddInteger(TIntegers& list, int32_t value);

// "x,y" -> {x, y}. Each number is read like StrToIntOrZero, but a number with an error still gives the value
// read before it ("5px,6" is {5, 6}). A text without "," gives {0, the whole text's number}.
TPoint StrToPoint(std::string_view text);
void AddPoint(TPoints& points, const TPoint& point);
// Replaces the points with those of "(x1,y1)(x2,y2)...", in order; characters outside the parentheses are
// ignored, but a ")" before the next "(" reads as an empty pair, the point {0, 0}. Reading stops at a "("
// that has no ")" after it.
void StrToPoints(std::string_view text, TPoints& points);
// The mean of the points, each coordinate rounded to the nearest integer with ties to even; {0, 0} for none.
TPoint MassCenter(const TPoints& points);

// A decimal or hexadecimal ("$", "x", "X", "0x", "0X" prefix) 32-bit integer after optional leading spaces
// and an optional sign, with nothing after the digits; 0 for any other text. Hexadecimal values take all 32
// bits, so "$FFFFFFFF" is -1.
int32_t StrToIntOrZero(std::string_view text);
std::string BoolToText(bool value);
