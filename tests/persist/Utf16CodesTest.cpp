#include "persist/Utf16Codes.h"

#include <gtest/gtest.h>

namespace {

using persist::CodesToUTF8;
using persist::UTF8ToCodes;
using Codes = std::vector<uint16_t>;

TEST(Utf16CodesTest, DecodesUtf8IntoCodeUnits) {
    EXPECT_EQ(UTF8ToCodes("\xC3\xA9"), Codes{233});
    EXPECT_EQ(UTF8ToCodes(""), Codes{});
    EXPECT_EQ(UTF8ToCodes("A\xE2\x82\xAC"), (Codes{65, 0x20AC}));
    EXPECT_EQ(UTF8ToCodes("\xF0\x9F\x98\x80"), (Codes{0xD83D, 0xDE00}));
}

TEST(Utf16CodesTest, EachMalformedByteGivesTheReplacementCharacter) {
    EXPECT_EQ(UTF8ToCodes("\xFF"), Codes{0xFFFD});
    EXPECT_EQ(UTF8ToCodes("a\xC3"), (Codes{97, 0xFFFD}));
    EXPECT_EQ(UTF8ToCodes("\xC0\xAF"), (Codes{0xFFFD, 0xFFFD}));
    EXPECT_EQ(UTF8ToCodes("\xED\xA0\xBD"), (Codes{0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(UTF8ToCodes("\xC3(b"), (Codes{0xFFFD, '(', 'b'}));
}

TEST(Utf16CodesTest, EncodesEachCodeOnItsOwn) {
    EXPECT_EQ(CodesToUTF8({233}), "\xC3\xA9");
    EXPECT_EQ(CodesToUTF8({}), "");
    EXPECT_EQ(CodesToUTF8({0xD83D, 0xDE00}), "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(CodesToUTF8({65536 + 65, -1}), "A\xEF\xBF\xBF");
    EXPECT_EQ(CodesToUTF8({104, 0, 105}), "h");
}

TEST(Utf16CodesTest, RoundTripOfText) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xF0\x9F\x98\x80";
    std::vector<int64_t> codes;
    for (uint16_t code : UTF8ToCodes(text))
        codes.push_back(code);
    // A pair of surrogates is written as two three-byte sequences; everything else comes back byte for byte.
    EXPECT_EQ(CodesToUTF8(codes), "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xED\xA0\xBD\xED\xB8\x80");
}

} // namespace
