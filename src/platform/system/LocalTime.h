#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

// A calendar date and time of day, field by field.
struct DateTime {
    int Year = 0;
    int Month = 1;     // 1 to 12
    int Day = 1;       // 1 to 31
    int DayOfWeek = 0; // 0 Sunday to 6 Saturday
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// The current local date and time, from the C library's time zone rules.
DateTime LocalTime();

// The words and the separator used to show dates and times to the user. Indexes follow DateTime: days from
// Sunday, months from January.
struct TimeNames {
    std::array<std::string, 7> ShortDayNames;
    std::array<std::string, 7> LongDayNames;
    std::array<std::string, 12> ShortMonthNames;
    std::array<std::string, 12> LongMonthNames;
    char TimeSeparator = ':';
};

TimeNames EnglishTimeNames();
// The names of the user's time locale (LC_ALL, LC_TIME, LANG), read once per call without touching the
// process's own locale; English names and ":" when that locale is not set, is C/POSIX or is not installed.
// On Windows, the names and the time format of the user's locale settings.
TimeNames UserTimeNames();
// The character between hours and minutes in a strftime time format ("%H.%M.%S" gives '.'); ':' when the
// format does not show one.
char TimeSeparatorOf(std::string_view timeFormat);
// The character after the hours in a Windows time picture ("HH:mm:ss" gives ':', "H.mm" gives '.'); ':' when
// the picture shows none.
char TimeSeparatorOfPicture(std::string_view timePicture);

} // namespace platform
