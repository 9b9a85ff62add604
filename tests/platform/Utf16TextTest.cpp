#include "platform/system/Utf16Text.h"

#include <gtest/gtest.h>

TEST(Utf16Text, WellFormedTextCrossesBothWays) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"C:/Users/Profile.txt", u"C:/Users/Profile.txt"},
        {"C:/Users/Grüße/AppData", u"C:/Users/Grüße/AppData"},
        {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", u"\u0418\u0433\u0440\u0430"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x8E\xB2 dice", u"\U0001F3B2 dice"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(platform::Utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16Text, BytesOutsideWellFormedUtf8StandForTheirOwnCharacter) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    const Case cases[] = {
        // 8-bit text of the Cyrillic code page: every byte its own character, so names stay distinct.
        {"\xCF\xF0\xEE\xF4\xE8\xEB\xFC", u"\u00CF\u00F0\u00EE\u00F4\u00E8\u00EB\u00FC"},
        {"a\x80"
         "b",
         u"a\u0080b"},
        // Overlong forms, an encoded surrogate and a value above U+10FFFF are not well-formed.
        {"\xC0\xAF", u"\u00C0\u00AF"},
        {"\xE0\x80\xAF", u"\u00E0\u0080\u00AF"},
        {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"},
        {"\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},
        // A sequence cut short by the end of the text or by another character.
        {"\xE2\x82", u"\u00E2\u0082"},
        {"\xE2"
         "A\xAC",
         u"\u00E2A\u00AC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Utf16FromUtf8(c.utf8), c.utf16);
}

TEST(Utf16Text, ALoneSurrogateBecomesTheReplacementCharacter) {
    const char16_t highAlone[] = {u'a', 0xD83C, u'b', 0};
    const char16_t lowAlone[] = {0xDFB2, 0};
    const char16_t highAtEnd[] = {u'x', 0xD83C, 0};
    EXPECT_EQ(platform::Utf8FromUtf16(highAlone), "a\xEF\xBF\xBD"
                                                  "b");
    EXPECT_EQ(platform::Utf8FromUtf16(lowAlone), "\xEF\xBF\xBD");
    EXPECT_EQ(platform::Utf8FromUtf16(highAtEnd), "x\xEF\xBF\xBD");
}
