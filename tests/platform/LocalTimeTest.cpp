/*
 * Tests locale-dependent time text. TimeSeparatorOf reads the separator from a strftime format and
 * TimeSeparatorOfPicture from a Windows time picture. UserTimeNames takes day and month names from
 * the current locale, matching EnglishTimeNames when the locale is C or not installed. LocalTime
 * reads the clock in the current time zone. ScopedVariable changes LC_ALL or TZ for a single test.
 */
#include "platform/system/LocalTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back; the C library rereads TZ each time.
class ScopedVariable {
public:
    // Only the name pointer is kept, so it must outlive the object, as the string literals used
    // here do; the old value is copied because a later setenv may change what getenv returned.
    ScopedVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        ::setenv(name, value, 1);
        ::tzset();
    }
    ~ScopedVariable() {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
        ::tzset();
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(LocalTime, TimeSeparatorComesFromTheTimeFormat) {
    struct Case {
        const char* format;
        char separator;
    };
    // The separator is the character after the hour field, and %T and %r count as ':'. Formats
    // with nothing after the hour, such as %H%M, and empty or broken formats give ':'.
    const Case cases[] = {
        {"%H:%M:%S", ':'}, {"%H.%M.%S", '.'}, {"%T", ':'}, {"%r", ':'}, {"%p %I.%M.%S", '.'},
        {"%OH,%OM", ','},  {"%H%M", ':'},     {"", ':'},   {"%", ':'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TimeSeparatorOf(c.format), c.separator) << c.format;
}

TEST(LocalTime, TimeSeparatorComesFromTheWindowsTimePicture) {
    struct Case {
        const char* picture;
        char separator;
    };
    // A quoted literal such as 'h' is no separator, so H'h'mm gives ':' just like HHmm and the
    // empty picture.
    const Case cases[] = {
        {"HH:mm:ss", ':'}, {"H.mm.ss", '.'}, {"tt h:mm:ss", ':'}, {"hh,mm", ','},
        {"HHmm", ':'},     {"H'h'mm", ':'},  {"", ':'},           {"mm:ss", ':'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TimeSeparatorOfPicture(c.picture), c.separator) << c.picture;
}

TEST(LocalTime, TheCLocaleGivesEnglishNames) {
    ScopedVariable locale("LC_ALL", "C");
    platform::TimeNames names = platform::UserTimeNames();
    platform::TimeNames english = platform::EnglishTimeNames();
    EXPECT_EQ(names.ShortDayNames, english.ShortDayNames);
    EXPECT_EQ(names.LongDayNames, english.LongDayNames);
    EXPECT_EQ(names.ShortMonthNames, english.ShortMonthNames);
    EXPECT_EQ(names.LongMonthNames, english.LongMonthNames);
    EXPECT_EQ(names.TimeSeparator, ':');
}

TEST(LocalTime, AnUninstalledLocaleGivesEnglishNames) {
    // A locale name that is not installed must not fail; it only gives the English names.
    ScopedVariable locale("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(platform::UserTimeNames().LongMonthNames, platform::EnglishTimeNames().LongMonthNames);
}

TEST(LocalTime, FollowsTheTimeZone) {
    // With TZ set to UTC the local fields equal system_clock's time, so the shown time must lie
    // between two clock reads floored to milliseconds. DayOfWeek follows c_encoding, with Sunday
    // as 0.
    ScopedVariable zone("TZ", "UTC");
    using namespace std::chrono;
    auto before = floor<milliseconds>(system_clock::now());
    platform::DateTime now = platform::LocalTime();
    auto after = floor<milliseconds>(system_clock::now());

    sys_days day = sys_days{year{now.Year} / now.Month / now.Day};
    auto shown =
        day + hours{now.Hour} + minutes{now.Minute} + seconds{now.Second} + milliseconds{now.Millisecond};
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, after);
    EXPECT_EQ(now.DayOfWeek, static_cast<int>(weekday{day}.c_encoding()));
}

} // namespace
