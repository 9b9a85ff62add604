/*
 * Tests StrToInt and StrToBool, which accept the same forms as the lenient readers but throw
 * EConvertError with a message quoting the text when it is not valid.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/TextConversions.h"

TEST(TextConversions, StrToIntReadsWhatStrToIntOrZeroReads) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"0", 0},
                 {"12", 12},
                 {"-7", -7},
                 {"  +5", 5},
                 {"$FF", 255},
                 {"0x0", 0},
                 {"-0", 0},
                 {"$FFFFFFFF", -1},
                 {"2147483647", 2147483647},
                 {"-2147483648", INT32_MIN},
                 {"x00", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(TextConversions, StrToIntRefusesOtherText) {
    // A hexadecimal prefix must come first, after any sign, and spaces inside or after the number
    // end it, so "00x", "0 0", "- 1" and "1 " all throw.
    for (const char* text : {"", " ", "abc", "12a", "0x", "$", "2147483648", "1 ", "0 0", "- 1", "00x"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << text;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(TextConversions, StrToBool) {
    // The words are matched without regard to case. Any number other than zero is true, so "-0.5"
    // is true and "+0.0" is false. Leading spaces and trailing letters throw.
    EXPECT_TRUE(StrToBool("True"));
    EXPECT_TRUE(StrToBool("tRUE"));
    EXPECT_FALSE(StrToBool("FALSE"));
    EXPECT_TRUE(StrToBool("1"));
    EXPECT_TRUE(StrToBool("-0.5"));
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_FALSE(StrToBool("+0.0"));
    for (const char* text : {"", "yes", "1x", "truex", " true"}) {
        try {
            StrToBool(text);
            ADD_FAILURE() << text;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid boolean value");
        }
    }
}
