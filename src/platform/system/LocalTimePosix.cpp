/*
 * Reads the local date and time from the system clock and the C library. Reads the user's day and
 * month names and time separator from a locale built from the environment.
 */
#include "platform/system/LocalTime.h"

#include <chrono>
#include <ctime>

#include <langinfo.h>
#include <locale.h>

namespace platform {

DateTime LocalTime() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    long long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
    if (milliseconds < 0) { // to_time_t may round up
        // If to_time_t rounded 10.7 s up to 11, sinceSecond is -300 ms; stepping back gives 10 s
        // and 700 ms.
        --seconds;
        milliseconds += 1000;
    }
    std::tm fields{};
    ::localtime_r(&seconds, &fields);
    DateTime result;
    // tm counts years from 1900 and months from 0; DateTime holds the calendar year and months 1
    // to 12.
    result.Year = fields.tm_year + 1900;
    result.Month = fields.tm_mon + 1;
    result.Day = fields.tm_mday;
    result.DayOfWeek = fields.tm_wday;
    result.Hour = fields.tm_hour;
    result.Minute = fields.tm_min;
    result.Second = fields.tm_sec;
    result.Millisecond = static_cast<int>(milliseconds);
    return result;
}

TimeNames UserTimeNames() {
    TimeNames names = EnglishTimeNames();
    // The empty name takes LC_TIME from the environment (LC_ALL, LC_TIME, LANG). Only the time
    // category is built, so the process's own locale is left as it was.
    locale_t user = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!user) return names;
    static constexpr nl_item shortDays[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    static constexpr nl_item longDays[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static constexpr nl_item shortMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                              ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item longMonths[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                             MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    for (size_t i = 0; i < 7; ++i) {
        names.ShortDayNames[i] = ::nl_langinfo_l(shortDays[i], user);
        names.LongDayNames[i] = ::nl_langinfo_l(longDays[i], user);
    }
    for (size_t i = 0; i < 12; ++i) {
        names.ShortMonthNames[i] = ::nl_langinfo_l(shortMonths[i], user);
        names.LongMonthNames[i] = ::nl_langinfo_l(longMonths[i], user);
    }
    // Every string is copied into the names before freelocale, because nl_langinfo_l returns text
    // held by that locale.
    names.TimeSeparator = TimeSeparatorOf(::nl_langinfo_l(T_FMT, user));
    ::freelocale(user);
    return names;
}

} // namespace platform
