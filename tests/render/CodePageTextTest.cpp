#include <gtest/gtest.h>

#include <string>

#include "render/CodePageText.h"

namespace {

TEST(CodePageTextTest, RecognisesWellFormedUtf8) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"caf\xC3\xA9", true},            // é
        {"\xE2\x82\xAC", true},           // €
        {"\xF0\x9F\x98\x80", true},       // an emoji, four bytes
        {"caf\xE9", false},               // é in Windows-1252
        {"\xC3", false},                  // cut short
        {"\x80", false},                  // a continuation byte alone
        {"\xC0\xAF", false},              // overlong "/"
        {"\xE0\x80\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xF4\x90\x80\x80", false},      // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},  // five-byte form
        {"\xE2\x82", false},              // three-byte form cut short
        {"ok \xC3\xA9 then \xE9", false}, // valid start, invalid end
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(CodePageTextTest, ConvertsWindows1252) {
    EXPECT_EQ(Windows1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(Windows1252ToUtf8("\x80"), "\xE2\x82\xAC");         // €
    EXPECT_EQ(Windows1252ToUtf8("\x9F"), "\xC5\xB8");             // Ÿ
    EXPECT_EQ(Windows1252ToUtf8("\x92"), "\xE2\x80\x99");         // ’
    EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xC2\x81");             // undefined: its own control character
    EXPECT_EQ(Windows1252ToUtf8("\xA0\xFF"), "\xC2\xA0\xC3\xBF"); // no-break space, ÿ
    EXPECT_EQ(Windows1252ToUtf8("abc"), "abc");
}

TEST(CodePageTextTest, KeepsUtf8AndConvertsEverythingElse) {
    EXPECT_EQ(SystemTextToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(SystemTextToUtf8("caf\xE9"), "caf\xC3\xA9");
    // A text that is only partly UTF-8 is Windows-1252 as a whole.
    EXPECT_EQ(SystemTextToUtf8("\xC3\xA9\xE9"), "\xC3\x83\xC2\xA9\xC3\xA9");
}

} // namespace
