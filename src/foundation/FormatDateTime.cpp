/*
 * Expands a date pattern by walking it left to right. At each position, the letter and the length
 * of its run choose what is appended and how many characters are consumed; anything unrecognised
 * is copied one character at a time. DateTimeFromDayCountMilliseconds splits a millisecond count
 * into a calendar day and a time of day with the chrono calendar.
 */
#include "foundation/FormatDateTime.h"

#include <chrono>

namespace {

// The number of times c repeats at the start of text, at most limit.
size_t RunLength(std::string_view text, char c, size_t limit) {
    size_t n = 0;
    while (n < text.size() && n < limit && text[n] == c)
        ++n;
    return n;
}

// Pads with zeros up to digits and never truncates: 7 with 2 digits gives "07", and 2024 with 2
// gives "2024".
void AppendNumber(std::string& out, int value, int digits) {
    std::string number = std::to_string(value);
    if (static_cast<int>(number.size()) < digits) out.append(digits - number.size(), '0');
    out += number;
}

} // namespace

std::string FormatDateTime(std::string_view pattern, const platform::DateTime& when,
                           const platform::TimeNames& names) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        std::string_view rest = pattern.substr(i);
        char c = rest[0];
        size_t used = 1;
        switch (c) {
        case 'd':
            used = RunLength(rest, 'd', 4);
            if (used <= 2)
                AppendNumber(out, when.Day, static_cast<int>(used));
            else if (used == 3)
                out += names.ShortDayNames[when.DayOfWeek];
            else
                out += names.LongDayNames[when.DayOfWeek];
            break;
        case 'm':
            used = RunLength(rest, 'm', 4);
            if (used <= 2)
                AppendNumber(out, when.Month, static_cast<int>(used));
            else if (used == 3)
                out += names.ShortMonthNames[when.Month - 1];
            else
                out += names.LongMonthNames[when.Month - 1];
            break;
        case 'y':
            used = RunLength(rest, 'y', 4);
            if (used == 4) {
                AppendNumber(out, when.Year, 4);
            } else if (used >= 2) {
                // A run of three reads as "yy" followed by a lone "y", which is copied as a
                // letter: 2024 with "yyy" gives "24y".
                used = 2;
                AppendNumber(out, when.Year % 100, 2);
            } else {
                out += c;
            }
            break;
        case 'h':
            used = RunLength(rest, 'h', 2);
            AppendNumber(out, when.Hour, static_cast<int>(used));
            break;
        case 'n':
            used = RunLength(rest, 'n', 2);
            AppendNumber(out, when.Minute, static_cast<int>(used));
            break;
        case 's':
            used = RunLength(rest, 's', 2);
            AppendNumber(out, when.Second, static_cast<int>(used));
            break;
        case 'z':
            // Only a run of exactly three counts as one item, so "zz" prints the unpadded
            // milliseconds twice.
            used = RunLength(rest, 'z', 3) == 3 ? 3 : 1;
            AppendNumber(out, when.Millisecond, used == 3 ? 3 : 1);
            break;
        case ':':
            out += names.TimeSeparator;
            break;
        default:
            out += c;
            break;
        }
        i += used;
    }
    return out;
}

platform::DateTime DateTimeFromDayCountMilliseconds(int64_t milliseconds) {
    using namespace std::chrono;
    constexpr int64_t msPerDay = 86'400'000;
    int64_t dayCount = milliseconds / msPerDay;
    int64_t inDay = milliseconds % msPerDay;
    // The remainder of a negative count is negative, so it is moved into the previous day to keep
    // the time of day in 0 to 86,399,999: -1 gives 29 December 1899 23:59:59.999.
    if (inDay < 0) {
        inDay += msPerDay;
        --dayCount;
    }
    sys_days date = sys_days{year{1899} / December / 30} + days{dayCount};
    year_month_day ymd{date};
    platform::DateTime result;
    result.Year = static_cast<int>(ymd.year());
    result.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    result.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // Sunday is 0 in this numbering, and the value is used directly as the day-name index.
    result.DayOfWeek = static_cast<int>(weekday{date}.c_encoding());
    // For 90,123,004 ms, one day plus 3,723,004: 1 hour, 62 % 60 = 2 minutes, 3,723 % 60 = 3
    // seconds and 4 ms, on 31 December 1899.
    result.Hour = static_cast<int>(inDay / 3'600'000);
    result.Minute = static_cast<int>(inDay / 60'000 % 60);
    result.Second = static_cast<int>(inDay / 1000 % 60);
    result.Millisecond = static_cast<int>(inDay % 1000);
    return result;
}
