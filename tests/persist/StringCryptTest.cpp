/*
 * Tests persist::CryptStr and DecryptStr, which take a text and two keys, and persist::Compress
 * and Decompress, which rewrite a buffer in place and report success. In these tests, decrypting
 * what the same two keys in the same order did not produce yields the empty string, and a failed
 * decompression leaves the buffer empty. The inflate limit comes from the engine setting
 * inflate_limit, set here through BRIM_INFLATE_LIMIT, and it also bounds DecryptStr, so a
 * decrypted text over the limit comes back empty.
 */
#include "persist/StringCrypt.h"

#include "foundation/Random.h"
#include "persist/Compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

using persist::CryptStr;
using persist::DecryptStr;

TEST(StringCryptTest, RoundTripWithTheSameKeys) {
    // Seeds the engine's Random so that each run of this test repeats the same way.
    Random::SetState(12345);
    const std::string texts[] = {
        "", "a", "12345678", "level=3;score=100;", std::string(5000, 'z'), "\xC3\xA9\x01\xFF\x7F"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        std::string protectedText = CryptStr(text, "first", "second key");
        // Every output character lies between '?' and '~', whatever bytes the input held,
        // including zero, 0xFF and 0x7F.
        EXPECT_TRUE(std::all_of(protectedText.begin(), protectedText.end(),
                                [](char c) { return c >= '?' && c <= '~'; }));
        EXPECT_EQ(DecryptStr(protectedText, "first", "second key"), text);
    }
}

TEST(StringCryptTest, WrongKeyGivesTheEmptyText) {
    std::string protectedText = CryptStr("the player's progress", "k1", "k2");
    EXPECT_EQ(DecryptStr(protectedText, "k1", "k3"), "");
    EXPECT_EQ(DecryptStr(protectedText, "k2", "k1"), "");
    // The first half of a valid output, cut at its middle, does not decrypt either.
    EXPECT_EQ(DecryptStr(protectedText.substr(0, protectedText.size() / 2), "k1", "k2"), "");
    EXPECT_EQ(DecryptStr("", "k1", "k2"), "");
}

TEST(StringCryptTest, EmptyKeysActAsOneAndTwo) {
    std::string protectedText = CryptStr("text", "", "");
    EXPECT_EQ(DecryptStr(protectedText, "", ""), "text");
    EXPECT_EQ(DecryptStr(protectedText, "1", "2"), "text");
}

TEST(StringCryptTest, RandomFillMakesEveryResultDifferent) {
    // Two calls with the same text and keys differ, so equal outputs cannot reveal equal inputs.
    EXPECT_NE(CryptStr("same", "k1", "k2"), CryptStr("same", "k1", "k2"));
}

TEST(StringCryptTest, TextEndsAtItsFirstZeroByte) {
    std::string protectedText = CryptStr(std::string("ab\0cd", 5), "k1", "k2");
    // Only the bytes before the first zero come back: "ab" out of the five bytes given.
    EXPECT_EQ(DecryptStr(protectedText, "k1", "k2"), "ab");
}

TEST(CompressionTest, OneZlibStreamAtLevelNine) {
    std::string buffer(1000, 'x');
    // Compress replaces the buffer with a single zlib stream. The two bytes checked are its header
    // as the test expects it at level nine.
    ASSERT_TRUE(persist::Compress(buffer));
    ASSERT_GE(buffer.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(buffer[1]), 0xDA);
    ASSERT_TRUE(persist::Decompress(buffer));
    EXPECT_EQ(buffer, std::string(1000, 'x'));
}

TEST(CompressionTest, WhatIsNoWholeStreamLeavesAnEmptyBuffer) {
    std::string whole = "some text";
    ASSERT_TRUE(persist::Compress(whole));
    // All three inputs fail and are emptied: plain text, a real stream missing its last three
    // bytes, and an empty buffer.
    for (std::string buffer : {std::string("not zlib"), whole.substr(0, whole.size() - 3), std::string()}) {
        EXPECT_FALSE(persist::Decompress(buffer));
        EXPECT_EQ(buffer, "");
    }
}

// Sets the engine setting inflate_limit through its environment variable for one test.
class InflateLimitSetting {
public:
    // setenv overwrites any value already set. The destructor unsets it, so the limit does not
    // carry over into later tests.
    explicit InflateLimitSetting(const char* value) { ::setenv("BRIM_INFLATE_LIMIT", value, 1); }
    ~InflateLimitSetting() { ::unsetenv("BRIM_INFLATE_LIMIT"); }
};

TEST(CompressionTest, InflatingStopsPastSixtyFourMebibytes) {
    // One byte more than 64 MiB (64u << 20 = 67108864), all zeros, compresses to under 100000
    // bytes. A small input therefore inflates past the limit.
    std::string bomb((64u << 20) + 1, '\0');
    ASSERT_TRUE(persist::Compress(bomb));
    ASSERT_LT(bomb.size(), 100000u);
    EXPECT_FALSE(persist::Decompress(bomb));
    EXPECT_TRUE(bomb.empty());
}

TEST(CompressionTest, TheLimitIsASettingAndAnOutputOfExactlyTheLimitPasses) {
    InflateLimitSetting setting("1000");
    // With the limit at 1000, sizes 999 and 1000 come back and 1001 and 100000 fail, so the limit
    // itself is allowed.
    for (size_t size : {size_t{999}, size_t{1000}, size_t{1001}, size_t{100000}}) {
        SCOPED_TRACE(size);
        std::string buffer(size, 'q');
        ASSERT_TRUE(persist::Compress(buffer));
        EXPECT_EQ(persist::Decompress(buffer), size <= 1000);
        EXPECT_EQ(buffer, size <= 1000 ? std::string(size, 'q') : "");
    }
    // DecryptStr stops at the same limit: 1001 bytes of text decrypt to the empty string.
    std::string protectedText = CryptStr(std::string(1001, 'p'), "k1", "k2");
    EXPECT_EQ(DecryptStr(protectedText, "k1", "k2"), "");
}

TEST(CompressionTest, ALimitThatIsNoNumberOfBytesIsRefused) {
    // Zero, negative, suffixed, empty and overflowing values each make Decompress throw, even for
    // a one-byte buffer.
    for (const char* value : {"0", "-5", "64M", "", "99999999999999999999999"}) {
        InflateLimitSetting setting(value);
        std::string buffer = "x";
        ASSERT_TRUE(persist::Compress(buffer));
        EXPECT_THROW(persist::Decompress(buffer), std::runtime_error) << value;
    }
}

} // namespace
