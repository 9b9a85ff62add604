#include "persist/DateNumbers.h"

#include "foundation/TextConversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace persist {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date; the month may be 1 to 12 and the day any number, which
// carries into the neighbouring months.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct TCivilDate {
    int64_t Year, Month, Day;
};

TCivilDate CivilFromDays(int64_t days) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {era * 400 + yearOfEra + (month <= 2 ? 1 : 0), month, day};
}

const int64_t SerialEpoch = DaysFromCivil(1899, 12, 30);
constexpr int64_t MSecsPerDay = 86400000;

int64_t Serial(int64_t year, int64_t month, int64_t day) {
    return DaysFromCivil(year, month, day) - SerialEpoch;
}

bool IsLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int64_t DaysInMonth(int64_t year, int64_t month) {
    static constexpr int64_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

long double ParseDecimal(std::string_view text) {
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    long double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(value))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

} // namespace

std::string NumberToDate(std::string_view secondsText) {
    long double seconds = ParseDecimal(secondsText);
    long double whole = std::trunc(seconds);
    if (!(std::fabs(whole) < 0x1p63L)) throw EConvertError("Invalid floating point operation");
    // The whole seconds wrap to 32 bits, as the games' 32-bit time stamps always did.
    auto wholeSeconds = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(whole)));
    auto value = static_cast<double>((wholeSeconds + (seconds - whole)) / 86400.0L);

    // A date-time value before the epoch keeps its day in the whole part and counts its time forward from
    // that day's midnight in the fraction, whatever the sign.
    long double dayPart = std::trunc(static_cast<long double>(value));
    auto day = static_cast<int64_t>(dayPart);
    auto time = static_cast<int64_t>(std::nearbyint(std::fabs(value - dayPart) * MSecsPerDay));
    if (time >= MSecsPerDay) {
        ++day;
        time -= MSecsPerDay;
    }

    TCivilDate date = CivilFromDays(day + SerialEpoch);
    TCivilDate shifted = CivilFromDays(DaysFromCivil(date.Year + 70, date.Month, date.Day + 1));
    char text[64];
    std::snprintf(text, sizeof text, "%02lld,%02lld,%04lld,%02lld,%02lld,%02lld,%03lld",
                  static_cast<long long>(shifted.Day), static_cast<long long>(shifted.Month),
                  static_cast<long long>(shifted.Year), static_cast<long long>(time / 3600000),
                  static_cast<long long>(time / 60000 % 60), static_cast<long long>(time / 1000 % 60),
                  static_cast<long long>(time % 1000));
    return text;
}

double DateToNumber(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
                    int64_t millisecond) {
    int64_t shiftedYear = year - 70;
    int64_t shiftedDay = day - 1;
    if (shiftedYear < 1 || shiftedYear > 9999 || month < 1 || month > 12 || shiftedDay < 0 ||
        shiftedDay > DaysInMonth(shiftedYear, month))
        throw EConvertError("Invalid argument to date encode");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Invalid argument to time encode");

    int64_t days = Serial(shiftedYear, month, 1) + shiftedDay - 1;
    int64_t milliseconds = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
    // Every step is rounded to single precision. The quotient in double rounds to the same single as the
    // exact quotient would: its distance from a single-precision midpoint is far larger than the double's
    // error.
    auto time = static_cast<float>(static_cast<double>(milliseconds) / MSecsPerDay);
    auto date = static_cast<float>(days);
    float value = days >= 0 ? date + time : date - time;
    value *= 60.0f;
    value *= 60.0f;
    value *= 24.0f;
    return value;
}

} // namespace persist
