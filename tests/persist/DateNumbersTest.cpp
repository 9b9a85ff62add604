#include "persist/DateNumbers.h"

#include "foundation/TextConversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using persist::DateToNumber;
using persist::NumberToDate;

TEST(DateNumbersTest, ReferenceValues) {
    EXPECT_EQ(NumberToDate("0"), "31,12,1969,00,00,00,000");
    EXPECT_EQ(DateToNumber(1969, 12, 31, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(DateToNumber(2009, 6, 15, 12, 0, 0, 0), 1245067264.0);
    // The exact seconds of that moment are 1245067200; single precision moved them by 64.
    EXPECT_EQ(NumberToDate("1245067200"), "15,06,2009,12,00,00,000");
    EXPECT_EQ(NumberToDate("1245067264"), "15,06,2009,12,01,04,000");
}

TEST(DateNumbersTest, EveryStepIsSinglePrecision) {
    // Near 2009 a single-precision day count moves in steps of 1/1024 day, so the seconds are multiples of
    // 128 and a few seconds or milliseconds more change nothing.
    for (int second : {0, 1, 30}) {
        double seconds = DateToNumber(2009, 6, 15, 12, 0, second, 999);
        EXPECT_EQ(seconds, 1245067264.0);
        EXPECT_EQ(std::fmod(seconds, 128.0), 0.0);
    }
    EXPECT_EQ(DateToNumber(2009, 6, 15, 12, 3, 0, 0), 1245067264.0 + 128.0);
}

TEST(DateNumbersTest, FractionsAndNegativeSeconds) {
    EXPECT_EQ(NumberToDate("1.5"), "31,12,1969,00,00,01,500");
    EXPECT_EQ(NumberToDate("86399.9996"), "01,01,1970,00,00,00,000");
    EXPECT_EQ(NumberToDate("-86400"), "30,12,1969,00,00,00,000");
    EXPECT_EQ(DateToNumber(1969, 12, 30, 0, 0, 0, 0), -86400.0);
    EXPECT_EQ(NumberToDate(" +3600 "), "31,12,1969,01,00,00,000");
    EXPECT_EQ(NumberToDate("3.6e3"), "31,12,1969,01,00,00,000");
}

TEST(DateNumbersTest, WholeSecondsWrapToThirtyTwoBits) {
    EXPECT_EQ(NumberToDate("4294967296"), NumberToDate("0"));
    EXPECT_EQ(NumberToDate("2147483648"), NumberToDate("-2147483648"));
}

TEST(DateNumbersTest, ShiftedDaysOutsideTheirMonthCarry) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    // The first of a month reads back as the first of the month, the shifted day having been carried back
    // into the previous month and forward again.
    for (Case c : {Case{2009, 2, 1, "01,02,2009,00,00,00,000"}, Case{2013, 3, 1, "01,03,2013,00,00,00,000"},
                   Case{2010, 1, 1, "01,01,2010,00,00,00,000"}, Case{2012, 2, 29, "29,02,2012,00,00,00,000"},
                   Case{2009, 1, 31, "31,01,2009,00,00,00,000"}}) {
        SCOPED_TRACE(c.text);
        double seconds = DateToNumber(c.year, c.month, c.day, 0, 0, 0, 0);
        EXPECT_EQ(NumberToDate(std::to_string(static_cast<long long>(seconds))), c.text);
    }
    // 28 February 1943 shifts to 29 February 2013, which carries into March.
    double lastOfFebruary = DateToNumber(2013, 2, 29, 0, 0, 0, 0);
    EXPECT_EQ(lastOfFebruary, DateToNumber(2013, 3, 1, 0, 0, 0, 0));
    EXPECT_EQ(NumberToDate(std::to_string(static_cast<long long>(lastOfFebruary))),
              "01,03,2013,00,00,00,000");
}

TEST(DateNumbersTest, TextThatIsNoNumberIsAnError) {
    for (const char* text : {"", "abc", "12abc", "1,5", "inf", "nan", "+-1", "1e5000"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(NumberToDate(text), EConvertError);
    }
}

TEST(DateNumbersTest, PartsThatMakeNoDateOrTimeAreAnError) {
    EXPECT_THROW(DateToNumber(2009, 13, 1, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(DateToNumber(2009, 0, 1, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(DateToNumber(2009, 4, 0, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(DateToNumber(2009, 4, 32, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(DateToNumber(70, 1, 2, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(DateToNumber(2009, 6, 15, 24, 0, 0, 0), EConvertError);
    EXPECT_THROW(DateToNumber(2009, 6, 15, 0, 60, 0, 0), EConvertError);
    EXPECT_THROW(DateToNumber(2009, 6, 15, 0, 0, -1, 0), EConvertError);
    EXPECT_THROW(DateToNumber(2009, 6, 15, 0, 0, 0, 1000), EConvertError);
    // The shifted April has 30 days, so day 31 (shifted to the 30th) is still a date.
    EXPECT_NO_THROW(DateToNumber(2009, 4, 31, 0, 0, 0, 0));
}

} // namespace
