/*
 * Checks the post scrambler. It has three built-in tables that each map the codes 0..127 one to
 * one, and a digit key whose digit at each byte position picks the table for that byte, starting
 * again after the key's last digit. ScramblePost and UnscramblePost are tested as a pair.
 * PostCipherFromSettings is tested with no settings, which gives the built-in key and tables, and
 * with environment variables that replace the key or a single table. The fixture clears those
 * variables around each test, so none leaks into the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "net/PostScrambler.h"

namespace {

// Writes a table as the settings take it, with each code followed by ", ". A 128-entry table
// therefore ends in a trailing separator, which the settings parser accepts.
std::string TableText(const TPostTable& table) {
    std::string text;
    for (uint8_t code : table)
        text += std::to_string(code) + ", ";
    return text;
}

class PostScramblerTest : public ::testing::Test {
protected:
    // Removing the variables before and after each test means PostCipherFromSettings sees only
    // what the test itself sets.
    void SetUp() override {
        for (const char* name : Settings)
            ::unsetenv(name);
    }
    void TearDown() override { SetUp(); }

    static constexpr const char* Settings[] = {"BRIM_POST_KEY", "BRIM_POST_TABLE_1", "BRIM_POST_TABLE_2",
                                               "BRIM_POST_TABLE_3"};
};

} // namespace

TEST_F(PostScramblerTest, EachBuiltInTableIsOneToOneAndKeepsItsClasses) {
    for (const TPostTable& table : BuiltInPostTables()) {
        std::set<int> codes(table.begin(), table.end());
        // 128 distinct codes with 127 the largest means the table is a permutation of 0..127.
        EXPECT_EQ(codes.size(), 128u);
        EXPECT_EQ(*codes.rbegin(), 127);
        // Zero maps to zero, and the loop below checks that printable bytes 32..126 map to
        // printable bytes and control codes to control codes.
        EXPECT_EQ(table[0], 0);
        for (int b = 1; b < 128; ++b) {
            bool printable = b >= 32 && b < 127;
            EXPECT_EQ(table[b] >= 32 && table[b] < 127, printable) << b;
        }
        // Applying the inverse after the table must give every byte back.
        TPostTable inverse = InversePostTable(table);
        for (int b = 0; b < 128; ++b)
            EXPECT_EQ(inverse[table[b]], b);
    }
}

TEST_F(PostScramblerTest, TablesDiffer) {
    const auto& tables = BuiltInPostTables();
    EXPECT_NE(tables[0], tables[1]);
    EXPECT_NE(tables[1], tables[2]);
    EXPECT_NE(tables[0], tables[2]);
}

TEST_F(PostScramblerTest, InverseRefusesATableThatIsNotOneToOne) {
    TPostTable table = BuiltInPostTables()[0];
    // Copying entry 6 over entry 5 leaves two inputs with one output, so no inverse exists.
    table[5] = table[6];
    EXPECT_THROW(InversePostTable(table), std::invalid_argument);
}

TEST_F(PostScramblerTest, DefaultCipherIsTheBuiltInKeyAndTables) {
    TPostCipher cipher = PostCipherFromSettings();
    EXPECT_EQ(cipher.SelectorKey, "17301003204974160144841866911405");
    EXPECT_EQ(cipher.Tables, BuiltInPostTables());
}

TEST_F(PostScramblerTest, KeyDigitPicksTheTableByteByByte) {
    TPostCipher cipher = PostCipherFromSettings();
    const auto& tables = BuiltInPostTables();
    // The key begins 1 7 3 0 1 0 0 3 2 0: tables 1 3 3 3 1 3 3 3 2 3.
    std::string text = "abcdefghij";
    std::string scrambled = ScramblePost(text, cipher);
    // Indexes into BuiltInPostTables: digit 1 picks the first table, digit 2 the second, and
    // digits 7, 3 and 0 the third.
    const int picked[] = {0, 2, 2, 2, 0, 2, 2, 2, 1, 2};
    ASSERT_EQ(scrambled.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(scrambled[i]), tables[picked[i]][static_cast<uint8_t>(text[i])]) << i;
}

TEST_F(PostScramblerTest, KeyPositionWrapsAfterTheLastDigit) {
    TPostCipher cipher = PostCipherFromSettings();
    // The built-in key has 32 digits, so 65 equal bytes give two equal 32-byte blocks and a 65th
    // byte scrambled like the first.
    std::string block(32, 'q');
    std::string scrambled = ScramblePost(block + block + "q", cipher);
    EXPECT_EQ(scrambled.substr(0, 32), scrambled.substr(32, 32));
    EXPECT_EQ(scrambled[64], scrambled[0]);
}

TEST_F(PostScramblerTest, HighBytesPassUnchangedAndTheyStillAdvanceTheKey) {
    TPostCipher cipher = PostCipherFromSettings();
    std::string text = "\xC3\xA9z\x80z\xFF";
    std::string scrambled = ScramblePost(text, cipher);
    // Bytes from 128 up are copied unchanged, yet the high bytes at positions 0, 1 and 3 still use
    // up key digits, which is why the two 'z's come out through different tables.
    EXPECT_EQ(scrambled.substr(0, 2), "\xC3\xA9");
    EXPECT_EQ(scrambled[3], '\x80');
    EXPECT_EQ(scrambled[5], '\xFF');
    // Positions 2 and 4 hold key digits 3 and 1.
    EXPECT_EQ(static_cast<uint8_t>(scrambled[2]), BuiltInPostTables()[2]['z']);
    EXPECT_EQ(static_cast<uint8_t>(scrambled[4]), BuiltInPostTables()[0]['z']);
}

TEST_F(PostScramblerTest, UnscramblingGivesAnyTextBack) {
    TPostCipher cipher = PostCipherFromSettings();
    std::string every;
    // Holds 768 bytes with each byte value three times, so every value meets several key
    // positions, the high ones included.
    for (int i = 0; i < 3 * 256; ++i)
        every += static_cast<char>(i % 256);
    for (const std::string& text : {std::string(), std::string("abc"), every}) {
        std::string scrambled = ScramblePost(text, cipher);
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_EQ(UnscramblePost(scrambled, cipher), text);
    }
    // Guards against a cipher that passes text through unchanged.
    EXPECT_NE(ScramblePost("Hello, server", cipher), "Hello, server");
}

TEST_F(PostScramblerTest, KeyAndTablesComeFromTheSettings) {
    // Maps b to 127 - b, which is one to one but does not keep the printable and control classes,
    // so the settings take a table the built-in ones would not match.
    TPostTable reversed{};
    for (int b = 0; b < 128; ++b)
        reversed[b] = static_cast<uint8_t>(127 - b);
    ::setenv("BRIM_POST_KEY", "2", 1);
    ::setenv("BRIM_POST_TABLE_2", TableText(reversed).c_str(), 1);
    TPostCipher cipher = PostCipherFromSettings();
    EXPECT_EQ(cipher.SelectorKey, "2");
    EXPECT_EQ(cipher.Tables[1], reversed);
    // Tables that are not set stay built in.
    EXPECT_EQ(cipher.Tables[0], BuiltInPostTables()[0]);
    // With key "2" every byte uses the second table: 'A' (65) becomes 127 - 65 = 62 and '~' (126)
    // becomes 1.
    EXPECT_EQ(ScramblePost("A~", cipher), std::string(1, static_cast<char>(127 - 'A')) + "\x01");
    EXPECT_EQ(UnscramblePost(ScramblePost("any text", cipher), cipher), "any text");
}

TEST_F(PostScramblerTest, ABadTableSettingIsAnErrorNamingIt) {
    TPostTable table = BuiltInPostTables()[2];
    std::string twice = TableText(table);
    // TableText starts with table[0], which is 0; replacing it with table[1] makes two entries
    // equal.
    twice.replace(0, twice.find(','), std::to_string(table[1]));
    // The cases are, in order: too few entries, a repeated code, a 129th entry, text that is not a
    // number, and a first entry of 128, outside 0..127.
    const std::string cases[] = {"1, 2, 3", twice, TableText(table) + "5", "x" + TableText(table),
                                 std::string(TableText(table)).replace(0, 1, "128")};
    for (const std::string& text : cases) {
        ::setenv("BRIM_POST_TABLE_3", text.c_str(), 1);
        try {
            PostCipherFromSettings();
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& error) {
            // Each case must throw a runtime_error whose message names post_table_3; a case that
            // parses is reported with its text.
            EXPECT_NE(std::string(error.what()).find("post_table_3"), std::string::npos);
        }
    }
}
