/*
 * Tests the CUnit byte transforms: TransposeBits on 8-byte blocks, ScrambleStream with one key,
 * ScrambleStreamTwoKeys with its marker and fill, Radix64 encoding over the characters '?' to '~',
 * and IsTextStream. Small helpers wrap each in-place call so it returns a fresh result. Random
 * inputs come from Random after SetState, so every run draws the same bytes. Known cases pin exact
 * bytes, and random loops check lengths and round trips.
 */
#include "persist/CUnit.h"

#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each int is cast to char, so values 0 and 128 to 255 fit into the string unchanged.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

// Random bytes of the given length, from the runtime generator at its current state.
std::string RandomBytes(size_t length) {
    // Draws with Random::Below(256) from the shared generator, so the bytes depend on the last
    // SetState and on every draw made since.
    std::string bytes(length, '\0');
    for (char& c : bytes)
        c = static_cast<char>(Random::Below(256));
    return bytes;
}

std::string Scrambled(std::string source, std::string_view key) {
    // Starts from unrelated contents to show that ScrambleStream replaces the destination instead
    // of appending. Afterwards the source is expected to be empty.
    std::string destination = "old contents";
    ScrambleStream(source, destination, key);
    EXPECT_TRUE(source.empty());
    return destination;
}

std::string TwoKeys(std::string source, std::string_view key1, bool scramble, std::string_view key2) {
    // Same check as Scrambled: the destination is replaced and the source is emptied.
    std::string destination = "old contents";
    ScrambleStreamTwoKeys(source, destination, key1, scramble, key2);
    EXPECT_TRUE(source.empty());
    return destination;
}

std::string Encoded(std::string text) {
    EncodeRadix64(text);
    return text;
}

std::string Decoded(std::string text) {
    DecodeRadix64(text);
    return text;
}

// Reads 8 bytes from offset; the caller must leave at least 8 bytes from there.
TBlock BlockAt(std::string_view bytes, size_t offset) {
    TBlock block{};
    for (size_t k = 0; k < 8; ++k)
        block[k] = static_cast<uint8_t>(bytes[offset + k]);
    return block;
}

// Undoes one two-key block by hand: outer key, transposition, inner key.
TBlock UnscrambleBlock(std::string_view scrambled, size_t offset, std::string_view inner,
                       std::string_view outer) {
    TBlock block = BlockAt(scrambled, offset);
    for (size_t k = 0; k < 8; ++k)
        block[k] ^= static_cast<uint8_t>(outer[(offset + k) % outer.size()]);
    block = TransposeBits(block);
    for (size_t k = 0; k < 8; ++k)
        block[k] ^= static_cast<uint8_t>(inner[(offset + k) % inner.size()]);
    return block;
}

} // namespace

// Bit j of output byte b equals bit b of input byte j. For example, 0x08 in byte 2 (bit 3) becomes
// 0x04 in byte 3 (bit 2). Transposing twice gives back the block, which the random loop checks.
TEST(CUnit, TransposeBitsTransposesTheBitMatrix) {
    struct Case {
        TBlock input;
        TBlock output;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {{0x80, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1}},
        {{0xFF, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {{0, 0, 0, 0, 0, 0, 0, 0x01}, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 2, 4, 8, 16, 32, 64, 128}, {1, 2, 4, 8, 16, 32, 64, 128}},
        {{0, 0, 0x04, 0, 0, 0, 0, 0}, {0, 0, 0x04, 0, 0, 0, 0, 0}},
        {{0, 0, 0x08, 0, 0, 0, 0, 0}, {0, 0, 0, 0x04, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransposeBits(c.input), c.output);
    Random::SetState(3);
    for (int n = 0; n < 100; ++n) {
        TBlock block{};
        for (auto& b : block)
            b = static_cast<uint8_t>(Random::Below(256));
        const TBlock transposed = TransposeBits(block);
        for (int b = 0; b < 8; ++b) {
            for (int j = 0; j < 8; ++j)
                ASSERT_EQ((transposed[b] >> j) & 1, (block[j] >> b) & 1);
        }
        ASSERT_EQ(TransposeBits(transposed), block);
    }
}

// A whole 8-byte block is XORed with the key, transposed, and XORed with the key again.
TEST(CUnit, ScrambleStreamKnownBlock) {
    // Every byte 0x6B after the key; its set bits 0, 1, 3, 5 and 6 become whole bytes 0xFF, then the key
    // again.
    EXPECT_EQ(Scrambled(std::string(8, '\0'), "k"), Bytes({0x94, 0x94, 0x6B, 0x94, 0x6B, 0x94, 0x94, 0x6B}));
}

// 13 bytes give one whole block plus a 5-byte tail. The tail is only XORed, with the key
// restarting at its first byte. Since XOR, transpose, XOR is its own inverse, scrambling the
// output again returns the input.
TEST(CUnit, ScrambleStreamOverThirteenBytes) {
    const std::string input = "Hello, world!";
    const std::string key = "secret";
    const std::string output = Scrambled(input, key);
    ASSERT_EQ(output.size(), 13u);
    // The block key repeats the key: "secretse".
    TBlock first = BlockAt(input, 0);
    for (size_t k = 0; k < 8; ++k)
        first[k] ^= static_cast<uint8_t>(key[k % 6]);
    first = TransposeBits(first);
    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(static_cast<uint8_t>(output[k]), first[k] ^ key[k % 6]) << k;
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(output[8 + k], static_cast<char>(input[8 + k] ^ key[k])) << k;
    EXPECT_EQ(Scrambled(output, key), input);
}

// An empty key gives the same bytes as the key "1", and different bytes from "2".
TEST(CUnit, ScrambleStreamWithAnEmptyKeyUsesOne) {
    Random::SetState(11);
    const std::string input = RandomBytes(21);
    EXPECT_EQ(Scrambled(input, ""), Scrambled(input, "1"));
    EXPECT_NE(Scrambled(input, ""), Scrambled(input, "2"));
}

// Lengths run 0 to 69 and keys 0 to 11 bytes, empty ones included; the length is always kept.
TEST(CUnit, ScrambleStreamRoundTrips) {
    Random::SetState(12345);
    for (int n = 0; n < 200; ++n) {
        const std::string input = RandomBytes(Random::Below(70));
        const std::string key = RandomBytes(Random::Below(12));
        const std::string output = Scrambled(input, key);
        ASSERT_EQ(output.size(), input.size());
        ASSERT_EQ(Scrambled(output, key), input);
    }
}

// Source and destination may be the same string. The two-key form pads 13 bytes to 16 and back, in
// place as well.
TEST(CUnit, ScramblersWorkInPlace) {
    std::string bytes = "in place text";
    ScrambleStream(bytes, bytes, "key");
    EXPECT_EQ(bytes, Scrambled("in place text", "key"));
    ScrambleStream(bytes, bytes, "key");
    EXPECT_EQ(bytes, "in place text");
    ScrambleStreamTwoKeys(bytes, bytes, "a", true, "b");
    EXPECT_EQ(bytes.size(), 16u);
    ScrambleStreamTwoKeys(bytes, bytes, "a", false, "b");
    EXPECT_EQ(bytes, "in place text");
}

// Empty input still yields one block: the marker 7, then seven fill bytes 10 + Below(245), which
// gives 10 to 254. Resetting to state 77 replays those draws so the fill can be checked byte by
// byte.
TEST(CUnit, TwoKeysOverNothingGivesOneMarkerBlock) {
    Random::SetState(77);
    const std::string scrambled = TwoKeys("", "ab", true, "XYZW");
    ASSERT_EQ(scrambled.size(), 8u);
    // Inner key: key 1 then key 2. Outer key: interleaved, key 2 taking over once key 1 is used up.
    const TBlock block = UnscrambleBlock(scrambled, 0, "abXYZW", "aXbYZW");
    Random::SetState(77);
    EXPECT_EQ(block[0], 7);
    for (size_t k = 1; k < 8; ++k)
        EXPECT_EQ(block[k], 10 + Random::Below(245)) << k;
    EXPECT_EQ(TwoKeys(scrambled, "ab", false, "XYZW"), "");
}

// Ten bytes fill one block and two bytes of the next; the marker 7 follows, then fill of at least
// 10, which can never be taken for the marker.
TEST(CUnit, TwoKeysBlocksAndOffsets) {
    const std::string input = "0123456789";
    const std::string scrambled = TwoKeys(input, "abcd", true, "X");
    ASSERT_EQ(scrambled.size(), 16u);
    const TBlock first = UnscrambleBlock(scrambled, 0, "abcdX", "aXbcd");
    const TBlock second = UnscrambleBlock(scrambled, 8, "abcdX", "aXbcd");
    EXPECT_EQ(std::string(first.begin(), first.end()), "01234567");
    EXPECT_EQ(second[0], '8');
    EXPECT_EQ(second[1], '9');
    EXPECT_EQ(second[2], 7);
    for (size_t k = 3; k < 8; ++k)
        EXPECT_GE(second[k], 10);
    EXPECT_EQ(TwoKeys(scrambled, "abcd", false, "X"), input);
}

// The marker always needs room, so a whole 8-byte input grows by a full block to 16.
TEST(CUnit, TwoKeysOverEightBytesAddsAWholeBlock) {
    const std::string input = Bytes({7, 7, 0, 255, 7, 1, 2, 7});
    const std::string scrambled = TwoKeys(input, "key one", true, "key two");
    EXPECT_EQ(scrambled.size(), 16u);
    EXPECT_EQ(TwoKeys(scrambled, "key one", false, "key two"), input);
    // Data bytes equal to the marker stay: the marker is the last 7 of the block.
    const std::string sevens = Bytes({'a', 7, 7});
    EXPECT_EQ(TwoKeys(TwoKeys(sevens, "k", true, "l"), "k", false, "l"), sevens);
}

TEST(CUnit, TwoKeysEmptyKeysAreOneAndTwo) {
    Random::SetState(5);
    const std::string a = TwoKeys("same fill", "", true, "");
    Random::SetState(5);
    const std::string b = TwoKeys("same fill", "1", true, "2");
    EXPECT_EQ(a, b);
    EXPECT_EQ(TwoKeys(a, "", false, ""), "same fill");
    EXPECT_EQ(TwoKeys(a, "1", false, "2"), "same fill");
}

TEST(CUnit, TwoKeysFillDiffersBetweenScramblings) {
    Random::SetState(9);
    const std::string a = TwoKeys("abc", "k1", true, "k2");
    const std::string b = TwoKeys("abc", "k1", true, "k2");
    EXPECT_NE(a, b);
    EXPECT_EQ(TwoKeys(a, "k1", false, "k2"), "abc");
    EXPECT_EQ(TwoKeys(b, "k1", false, "k2"), "abc");
}

// The scrambled length is (n / 8 + 1) * 8: 0 gives 8, 8 gives 16, 59 gives 64.
TEST(CUnit, TwoKeysRoundTripOverRandomLengthsAndKeys) {
    Random::SetState(2024);
    for (int n = 0; n < 300; ++n) {
        const std::string input = RandomBytes(Random::Below(60));
        const std::string key1 = RandomBytes(Random::Below(9));
        const std::string key2 = RandomBytes(Random::Below(9));
        const std::string scrambled = TwoKeys(input, key1, true, key2);
        ASSERT_EQ(scrambled.size(), (input.size() / 8 + 1) * 8);
        ASSERT_EQ(TwoKeys(scrambled, key1, false, key2), input);
    }
}

TEST(CUnit, TwoKeysUnscramblingCutsAtTheLastMarker) {
    // Without its marker block, the unscrambled blocks end in data; the fill search then looks at the last
    // block and the one before it.
    struct Case {
        std::string plain;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"ab\x07"
         "defghABCDEFGH",
         "ab"}, // a 7 only in the block before the last
        {"abcdefghABCDE\x07"
         "GH",
         "abcdefghABCDE"},                        // a 7 in the last block
        {"abcdefghABCDEFGH", "abcdefghABCDEFGH"}, // no 7: nothing cut
        {"\x07"
         "bcdefgh",
         ""},
        {"abcdefgh", "abcdefgh"}, // one block, no 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        std::string scrambled = TwoKeys(c.plain, "k", true, "l");
        // Each plain text is a whole number of blocks, so dropping the last 8 bytes removes
        // exactly the block holding the marker and fill.
        scrambled.resize(scrambled.size() - 8);
        EXPECT_EQ(TwoKeys(scrambled, "k", false, "l"), c.kept);
    }
}

// Three stray bytes past the last whole block are ignored. Five bytes make no whole block, so the
// result is empty.
TEST(CUnit, TwoKeysUnscramblingDropsATrailingPiece) {
    std::string scrambled = TwoKeys("0123456789", "k", true, "l");
    EXPECT_EQ(TwoKeys(scrambled + "xyz", "k", false, "l"), "0123456789");
    EXPECT_EQ(TwoKeys(scrambled.substr(0, 5), "k", false, "l"), "");
}

// With a wrong first key, 48 scrambled bytes unscramble to noise. The cut falls on a 7 in the last
// two blocks or nowhere, so 32 to 48 bytes remain.
TEST(CUnit, TwoKeysWithAWrongKeyKeepTheLengthBarTheCut) {
    Random::SetState(31);
    for (int n = 0; n < 50; ++n) {
        const std::string scrambled = TwoKeys(RandomBytes(40), "right", true, "key");
        const std::string wrong = TwoKeys(scrambled, "wrong", false, "key");
        ASSERT_LE(wrong.size(), 48u);
        ASSERT_GE(wrong.size(), 32u);
    }
}

// Random bytes with random keys never fail, and the result never exceeds the whole-block part: 50
// bytes allow at most 48.
TEST(CUnit, UnscramblingAnyBytesIsSafe) {
    Random::SetState(99);
    for (int n = 0; n < 500; ++n) {
        const std::string bytes = RandomBytes(Random::Below(50));
        const std::string result = TwoKeys(bytes, RandomBytes(Random::Below(4)), false, RandomBytes(3));
        ASSERT_LE(result.size(), bytes.size() / 8 * 8);
    }
}

// Each six bits, high bits first, map to the character 63 + value. For example, "a" (0x61, bits
// 01100001) splits into 011000 = 24, giving 'W', and 01 padded with zeros to 010000 = 16, giving
// 'O'.
TEST(CUnit, Radix64Examples) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"abc", "WUHb"},
        {"a", "WO"},
        {"ab", "WUG"},
        {"abcd", "WUHbX?"},
        {Bytes({0}), "??"},
        {Bytes({255, 255, 255}), "~~~~"},
        {Bytes({255}), "~o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Encoded(c.bytes), c.text);
        EXPECT_EQ(Decoded(c.text), c.bytes);
    }
}

// Encoding n bytes gives (8n + 5) / 6 characters, so 4 bytes give 6. Decoding n characters gives
// 6n / 8 bytes, and leftover bits are dropped.
TEST(CUnit, Radix64Lengths) {
    for (size_t n = 0; n < 40; ++n) {
        const std::string text = Encoded(std::string(n, 'x'));
        ASSERT_EQ(text.size(), (n * 8 + 5) / 6) << n;
        for (char c : text)
            ASSERT_TRUE(c >= '?' && c <= '~');
        ASSERT_EQ(Decoded(std::string(n, 'W')).size(), n * 6 / 8) << n;
    }
}

TEST(CUnit, Radix64RoundTripsOverRandomBytes) {
    Random::SetState(4242);
    for (int n = 0; n < 300; ++n) {
        const std::string bytes = RandomBytes(Random::Below(100));
        ASSERT_EQ(Decoded(Encoded(bytes)), bytes);
    }
}

TEST(CUnit, DecodeRadix64TakesAnyCharacters) {
    // Outside the alphabet only the low six bits of (code - 63) count: "!" (33) reads as 34, as does "a"
    // (97).
    EXPECT_EQ(Decoded("!!"), Decoded("aa"));
    EXPECT_EQ(Decoded(Bytes({0, 0})), Decoded(Bytes({64, 64})));
    // One character carries six bits, too few for a byte. The extra 'W' after "WUHb" likewise adds
    // nothing.
    EXPECT_EQ(Decoded("W"), "");
    EXPECT_EQ(Decoded("WUHbW"), "abc");
    Random::SetState(8);
    for (int n = 0; n < 200; ++n)
        ASSERT_EQ(Decoded(RandomBytes(n)).size(), n * 6 / 8u);
}

// A LF passes only right after a CR, while a lone CR, a tab and bytes of 128 or more pass. The
// tested control bytes 0, 11, 27 and 31 fail, and empty input counts as text.
TEST(CUnit, IsTextStream) {
    struct Case {
        std::string bytes;
        bool text;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"plain text", true},
        {"line\r\nnext\r\n", true},
        {"\r\n", true},
        {"tab\there", true},
        {"\r", true},
        {Bytes({200, 255, 128}), true},
        {"\n", false},
        {"a\nb", false},
        {"\n\r", false},
        {"\r\n\n", false},
        {Bytes({0}), false},
        {Bytes({'a', 0, 'b'}), false},
        {Bytes({27}), false},
        {Bytes({31}), false},
        {Bytes({11}), false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(IsTextStream(cases[i].bytes), cases[i].text) << i;
}
