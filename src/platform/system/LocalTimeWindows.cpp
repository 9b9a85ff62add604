/*
 * Reads the local clock and the user's locale names for days and months through the Windows API.
 * LocalTime copies each field of the system's local time into a DateTime. UserTimeNames starts
 * from the English names and replaces each one the locale gives, so a name the locale lacks stays
 * in English. It then takes the time separator from the locale's time picture.
 */
#include "platform/system/LocalTime.h"

#include <windows.h>

#include "platform/system/WindowsText.h"

namespace platform {

DateTime LocalTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    DateTime result;
    result.Year = now.wYear;
    result.Month = now.wMonth;
    result.Day = now.wDay;
    // SYSTEMTIME counts weekdays from 0 for Sunday, the same order the day-name arrays below use.
    result.DayOfWeek = now.wDayOfWeek;
    result.Hour = now.wHour;
    result.Minute = now.wMinute;
    result.Second = now.wSecond;
    result.Millisecond = now.wMilliseconds;
    return result;
}

namespace {

// One item of the user's locale; empty when the system has none.
std::string LocaleText(LCTYPE item) {
    wchar_t text[128] = {};
    // GetLocaleInfoEx returns the characters written including the terminating null, or 0 on
    // failure (also when the value needs more than 128). A result of 1 is an empty value, so it is
    // handled like a failure.
    int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, 128);
    return length > 1 ? Narrow(std::wstring_view(text, static_cast<size_t>(length - 1))) : std::string();
}

} // namespace

TimeNames UserTimeNames() {
    TimeNames names = EnglishTimeNames();
    // The locale counts the days from Monday; the names here count them from Sunday.
    static constexpr LCTYPE shortDays[] = {
        LOCALE_SABBREVDAYNAME7, LOCALE_SABBREVDAYNAME1, LOCALE_SABBREVDAYNAME2, LOCALE_SABBREVDAYNAME3,
        LOCALE_SABBREVDAYNAME4, LOCALE_SABBREVDAYNAME5, LOCALE_SABBREVDAYNAME6};
    static constexpr LCTYPE longDays[] = {LOCALE_SDAYNAME7, LOCALE_SDAYNAME1, LOCALE_SDAYNAME2,
                                          LOCALE_SDAYNAME3, LOCALE_SDAYNAME4, LOCALE_SDAYNAME5,
                                          LOCALE_SDAYNAME6};
    static constexpr LCTYPE shortMonths[] = {
        LOCALE_SABBREVMONTHNAME1,  LOCALE_SABBREVMONTHNAME2,  LOCALE_SABBREVMONTHNAME3,
        LOCALE_SABBREVMONTHNAME4,  LOCALE_SABBREVMONTHNAME5,  LOCALE_SABBREVMONTHNAME6,
        LOCALE_SABBREVMONTHNAME7,  LOCALE_SABBREVMONTHNAME8,  LOCALE_SABBREVMONTHNAME9,
        LOCALE_SABBREVMONTHNAME10, LOCALE_SABBREVMONTHNAME11, LOCALE_SABBREVMONTHNAME12};
    static constexpr LCTYPE longMonths[] = {LOCALE_SMONTHNAME1,  LOCALE_SMONTHNAME2,  LOCALE_SMONTHNAME3,
                                            LOCALE_SMONTHNAME4,  LOCALE_SMONTHNAME5,  LOCALE_SMONTHNAME6,
                                            LOCALE_SMONTHNAME7,  LOCALE_SMONTHNAME8,  LOCALE_SMONTHNAME9,
                                            LOCALE_SMONTHNAME10, LOCALE_SMONTHNAME11, LOCALE_SMONTHNAME12};
    // A name is overwritten only by non-empty locale text, so every slot keeps at least its
    // English name.
    auto take = [](std::string& name, LCTYPE item) {
        if (std::string text = LocaleText(item); !text.empty()) name = text;
    };
    for (size_t i = 0; i < 7; ++i) {
        take(names.ShortDayNames[i], shortDays[i]);
        take(names.LongDayNames[i], longDays[i]);
    }
    for (size_t i = 0; i < 12; ++i) {
        take(names.ShortMonthNames[i], shortMonths[i]);
        take(names.LongMonthNames[i], longMonths[i]);
    }
    // Unlike the names, this is set even when the locale gives an empty picture.
    names.TimeSeparator = TimeSeparatorOfPicture(LocaleText(LOCALE_STIMEFORMAT));
    return names;
}

} // namespace platform
