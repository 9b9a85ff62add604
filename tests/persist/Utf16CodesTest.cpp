/*
 * Tests the conversion between UTF-8 text and 16-bit code units. UTF8ToCodes gives a vector of
 * uint16_t, while CodesToUTF8 takes 64-bit integers of which only the low 16 bits count. Malformed
 * input gives one replacement unit 0xFFFD per bad byte, and surrogates outside a pair pass through
 * both ways as three-byte sequences. A zero unit ends the encoded text. The last test checks that
 * any sequence of units, paired or not, survives encoding and decoding unchanged.
 */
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
    // Each of the two bytes gets its own replacement, so the bad sequence is not taken as one
    // character.
    EXPECT_EQ(UTF8ToCodes("\xC0\xAF"), (Codes{0xFFFD, 0xFFFD}));
    EXPECT_EQ(UTF8ToCodes("\xE0\x80\xBD"), (Codes{0xFFFD, 0xFFFD, 0xFFFD}));
    // The byte after the bad one is read again as a character of its own, so '(' and 'b' are kept.
    EXPECT_EQ(UTF8ToCodes("\xC3(b"), (Codes{0xFFFD, '(', 'b'}));
}

TEST(Utf16CodesTest, EncodesEachCharacter) {
    EXPECT_EQ(CodesToUTF8({233}), "\xC3\xA9");
    EXPECT_EQ(CodesToUTF8({}), "");
    // A surrogate pair is one character; a surrogate outside a pair stands on its own.
    EXPECT_EQ(CodesToUTF8({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(CodesToUTF8({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(CodesToUTF8({0xD83D}), "\xED\xA0\xBD");
    EXPECT_EQ(CodesToUTF8({0xDE00, 0xD83D}), "\xED\xB8\x80\xED\xA0\xBD");
    EXPECT_EQ(CodesToUTF8({0xD83D, 65}), "\xED\xA0\xBD"
                                         "A");
    // Of two high surrogates in a row, the first stands alone and the second pairs with the low
    // one after it.
    EXPECT_EQ(CodesToUTF8({0xD83D, 0xD83D, 0xDE00}), "\xED\xA0\xBD\xF0\x9F\x98\x80");
    EXPECT_EQ(CodesToUTF8({0xD83D + 65536, 0xDE00 - 65536}), "\xF0\x9F\x98\x80");
    // Values are cut to 16 bits before encoding: 65536 + 65 gives 'A', and -1 gives the unit
    // 0xFFFF.
    EXPECT_EQ(CodesToUTF8({65536 + 65, -1}), "A\xEF\xBF\xBF");
    // Encoding stops at the first zero unit, so the 105 after it is dropped.
    EXPECT_EQ(CodesToUTF8({104, 0, 105}), "h");
}

TEST(Utf16CodesTest, RoundTripOfText) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xF0\x9F\x98\x80";
    // Widens the units to int64_t, the type CodesToUTF8 takes.
    std::vector<int64_t> codes;
    for (uint16_t code : UTF8ToCodes(text))
        codes.push_back(code);
    EXPECT_EQ(CodesToUTF8(codes), text);
}

TEST(Utf16CodesTest, SurrogatesWrittenOnTheirOwnAreCodeUnits) {
    EXPECT_EQ(UTF8ToCodes("\xED\xA0\xBD"), Codes{0xD83D});
    EXPECT_EQ(UTF8ToCodes("\xED\xA0\xBD\xED\xB8\x80"), (Codes{0xD83D, 0xDE00}));
    EXPECT_EQ(UTF8ToCodes("\xED\xBF\xBF"), Codes{0xDFFF});
}

// Typed characters arrive one code unit at a time and are saved as UTF-8: every sequence of units must come
// back, whether or not its surrogates form pairs.
TEST(Utf16CodesTest, EverySequenceOfCodeUnitsComesBack) {
    std::vector<Codes> sequences = {
        {0xD83D, 0xDE00},
        {0xD83D},
        {0xDE00},
        {0xDE00, 0xD83D},
        {0xD800, 0xDC00, 0xDBFF, 0xDFFF},
        {0xD83D, 0xD83D, 0xDE00, 0xDE00},
        {0x41, 0xDBFF},
        {0xFFFF, 0xFFFE, 0xFFFD, 0x7F, 0x80, 0x7FF, 0x800},
    };
    // Pseudo-random sequences, half of their units surrogates.
    uint32_t state = 12345;
    for (int n = 0; n < 2000; ++n) {
        Codes units;
        for (int i = 0; i < 1 + n % 7; ++i) {
            // A linear congruential step. When the top bit is set, the unit is a surrogate from
            // 0xD800 to 0xDFFF; otherwise it is the middle bits, with zero mapped to 1 because a
            // zero would end the text. Lengths run from 1 to 7 units.
            state = state * 1103515245u + 12345u;
            const uint16_t value = static_cast<uint16_t>(state >> 8);
            units.push_back(state >> 31 ? static_cast<uint16_t>(0xD800 | (value & 0x7FF))
                            : value     ? value
                                        : 1);
        }
        sequences.push_back(units);
    }
    for (const Codes& units : sequences) {
        const std::vector<int64_t> codes(units.begin(), units.end());
        // Encoding and then decoding must give back exactly the units that went in.
        EXPECT_EQ(UTF8ToCodes(CodesToUTF8(codes)), units) << ::testing::PrintToString(units);
    }
}

} // namespace
