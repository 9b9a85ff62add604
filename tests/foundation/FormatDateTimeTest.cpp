/*
 * Tests FormatDateTime, which writes a DateTime as text following a pattern of repeated letters,
 * taking names and the time separator from a TimeNames value. Also tests
 * DateTimeFromDayCountMilliseconds, which turns a signed count of milliseconds since 30 December
 * 1899 into calendar fields.
 */
#include "foundation/FormatDateTime.h"

#include <gtest/gtest.h>

namespace {

platform::DateTime Tuesday8December2009() {
    platform::DateTime when;
    when.Year = 2009;
    when.Month = 12;
    when.Day = 8;
    // DayOfWeek counts from 0 for Sunday: the day-count cases below give 6 for 30 December 1899
    // and 0 for the day after.
    when.DayOfWeek = 2;
    when.Hour = 7;
    when.Minute = 5;
    when.Second = 3;
    when.Millisecond = 45;
    return when;
}

TEST(FormatDateTime, FormatsEachPattern) {
    struct Case {
        const char* pattern;
        const char* text;
    };
    // The longest known run is taken first, so "ddddd" is "dddd" then "d". Letters outside the
    // patterns, such as a single "y" or "D", are copied as they are.
    const Case cases[] = {
        {"d", "8"},
        {"dd", "08"},
        {"ddd", "Tue"},
        {"dddd", "Tuesday"},
        {"m", "12"},
        {"mm", "12"},
        {"mmm", "Dec"},
        {"mmmm", "December"},
        {"yy", "09"},
        {"yyyy", "2009"},
        {"h", "7"},
        {"hh", "07"},
        {"n", "5"},
        {"nn", "05"},
        {"s", "3"},
        {"ss", "03"},
        {"z", "45"},
        {"zzz", "045"},
        {"ddddd", "Tuesday8"},
        {"y-D/x", "y-D/x"},
        {"hh:nn:ss:zzz", "07.05.03.045"},
        {"dddd  d-mmm-yyyy", "Tuesday  8-Dec-2009"},
    };
    platform::TimeNames names = platform::EnglishTimeNames();
    // A separator other than ':' shows that each ':' in the pattern is replaced by this value
    // rather than copied.
    names.TimeSeparator = '.';
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, Tuesday8December2009(), names), c.text) << c.pattern;
}

TEST(FormatDateTime, UsesTheGivenNames) {
    platform::TimeNames names = platform::EnglishTimeNames();
    // Index 2 is Tuesday and index 11 is December, so both arrays count from 0, for Sunday and for
    // January.
    names.LongDayNames[2] = "Dienstag";
    names.ShortMonthNames[11] = "Dez";
    EXPECT_EQ(FormatDateTime("dddd d mmm", Tuesday8December2009(), names), "Dienstag 8 Dez");
}

TEST(FormatDateTime, DayCountMillisecondsStartOn30December1899) {
    struct Case {
        int64_t milliseconds;
        int year, month, day, dayOfWeek, hour, minute, second, millisecond;
    };
    // 40155 days plus 45296789 ms is 12:34:56.789 on 8 December 2009. At -1 ms the time falls into
    // the previous day at 23:59:59.999, so negative counts round towards earlier days, not towards
    // zero.
    const Case cases[] = {
        {0, 1899, 12, 30, 6, 0, 0, 0, 0},
        {25LL * 3600000 + 2 * 60000 + 3 * 1000 + 4, 1899, 12, 31, 0, 1, 2, 3, 4},
        {40155LL * 86400000 + 45296789, 2009, 12, 8, 2, 12, 34, 56, 789},
        {-1, 1899, 12, 29, 5, 23, 59, 59, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        platform::DateTime t = DateTimeFromDayCountMilliseconds(c.milliseconds);
        EXPECT_EQ(t.Year, c.year);
        EXPECT_EQ(t.Month, c.month);
        EXPECT_EQ(t.Day, c.day);
        EXPECT_EQ(t.DayOfWeek, c.dayOfWeek);
        EXPECT_EQ(t.Hour, c.hour);
        EXPECT_EQ(t.Minute, c.minute);
        EXPECT_EQ(t.Second, c.second);
        EXPECT_EQ(t.Millisecond, c.millisecond);
    }
}

} // namespace
