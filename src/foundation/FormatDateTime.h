#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/LocalTime.h"

// Date and time text from a pattern: "d", "dd", "ddd", "dddd" (day number, two-digit day, short and long day
// name), "m", "mm", "mmm", "mmmm" (month number, two digits, short and long month name), "yy", "yyyy", "h",
// "hh", "n", "nn", "s", "ss" (hours 0 to 23, minutes, seconds, without and with a leading zero), "z", "zzz"
// (milliseconds, three digits for "zzz"); ":" gives the time separator of the names; every other character is
// copied. The longest pattern wins, so "ddddd" reads as "dddd" then "d".
std::string FormatDateTime(std::string_view pattern, const platform::DateTime& when,
                           const platform::TimeNames& names);

// The date and time lying the given number of milliseconds after 30 December 1899 00:00, the zero of
// day-count date values: a span of time shown as a date-time keeps its hours, minutes, seconds and
// milliseconds of the day.
platform::DateTime DateTimeFromDayCountMilliseconds(int64_t milliseconds);
