/*
 * Builds the post cipher from the engine settings and applies it. Each of the three tables comes
 * from its setting or the built-in one, is checked for being one-to-one by computing its inverse,
 * and that inverse is kept beside it. Scrambling and unscrambling share one substitution routine
 * that differs only in reading the tables or their inverses, so text scrambled with a cipher comes
 * back by unscrambling with the same cipher.
 */
#include "net/PostScrambler.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "foundation/EngineSettings.h"

namespace {

// clang-format off
const std::array<TPostTable, 3> PostTables{
    TPostTable{
        0, 31, 12, 22, 26, 21, 23, 29, 19, 3, 16, 9, 127, 15, 6, 20,
        10, 13, 2, 27, 17, 28, 18, 25, 14, 7, 24, 1, 30, 8, 4, 11,
        108, 84, 91, 95, 70, 93, 56, 109, 60, 71, 73, 51, 105, 94, 57, 103,
        35, 110, 67, 89, 76, 39, 113, 75, 72, 107, 52, 86, 55, 102, 50, 121,
        79, 38, 32, 85, 66, 74, 34, 54, 47, 81, 126, 97, 99, 41, 124, 104,
        59, 117, 92, 37, 80, 106, 83, 78, 114, 65, 111, 53, 36, 44, 122, 43,
        46, 42, 40, 101, 116, 45, 88, 112, 82, 87, 115, 120, 118, 64, 68, 33,
        48, 63, 69, 49, 90, 123, 96, 77, 58, 119, 62, 98, 125, 100, 61, 5,
    },
    TPostTable{
        0, 11, 20, 22, 31, 9, 4, 12, 2, 10, 25, 29, 17, 6, 21, 30,
        24, 7, 3, 28, 23, 26, 8, 1, 127, 18, 5, 14, 19, 27, 13, 15,
        107, 80, 59, 71, 79, 78, 97, 112, 99, 44, 52, 74, 46, 40, 76, 84,
        121, 60, 43, 114, 90, 83, 110, 116, 66, 32, 53, 63, 94, 93, 103, 51,
        113, 118, 35, 50, 33, 106, 126, 55, 47, 70, 117, 72, 96, 56, 86, 48,
        65, 100, 108, 62, 125, 95, 92, 34, 58, 88, 77, 36, 85, 91, 69, 45,
        101, 105, 73, 81, 124, 115, 89, 120, 64, 75, 49, 111, 98, 119, 57, 67,
        109, 102, 68, 38, 104, 37, 123, 122, 54, 41, 87, 82, 39, 61, 42, 16,
    },
    TPostTable{
        0, 18, 5, 9, 20, 22, 27, 6, 17, 2, 26, 3, 16, 30, 31, 19,
        13, 29, 7, 4, 14, 8, 15, 21, 127, 23, 12, 24, 10, 25, 28, 11,
        121, 110, 69, 41, 59, 34, 93, 104, 80, 64, 102, 42, 111, 52, 68, 97,
        58, 44, 48, 49, 92, 87, 67, 50, 91, 70, 63, 73, 61, 84, 89, 39,
        107, 115, 78, 126, 33, 112, 45, 106, 75, 76, 101, 54, 38, 83, 88, 122,
        100, 113, 79, 77, 65, 82, 60, 56, 66, 109, 32, 114, 108, 85, 55, 117,
        51, 118, 105, 90, 74, 120, 123, 98, 116, 57, 94, 62, 40, 71, 99, 103,
        47, 36, 124, 72, 96, 37, 119, 81, 53, 95, 86, 125, 35, 46, 43, 1,
    },
};
// clang-format on

// 128 decimal codes separated by commas or spaces, each below 128 and none twice.
std::optional<TPostTable> ParseTable(const std::string& text) {
    TPostTable table{};
    size_t count = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    // Commas and whitespace in any amount are separators; anything else must parse as an unsigned
    // decimal, so a sign, a letter or an overflowing number fails in from_chars. Example: "1, 2 3"
    // gives three codes and fails the count check below.
    while (at != end) {
        if (*at == ',' || std::isspace(static_cast<unsigned char>(*at))) {
            ++at;
            continue;
        }
        unsigned code = 0;
        auto [next, error] = std::from_chars(at, end, code);
        // A 129th code is refused here, before it would be written past the table's end.
        if (error != std::errc() || code >= 128 || count == table.size()) return std::nullopt;
        table[count++] = static_cast<uint8_t>(code);
        at = next;
    }
    if (count != table.size()) return std::nullopt;
    // The inverse is computed only for its check that no code repeats; 128 distinct codes below
    // 128 means each code appears once.
    try {
        InversePostTable(table);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    return table;
}

TPostTable TableFromSetting(const std::string& key, const TPostTable& builtIn) {
    std::string text = EngineSetting(key, "");
    // An empty setting value keeps the built-in table.
    if (text.empty()) return builtIn;
    std::optional<TPostTable> table = ParseTable(text);
    if (!table)
        throw std::runtime_error("The engine setting " + key +
                                 " is not a one-to-one table of the codes 0 to 127");
    return *table;
}

std::string Substitute(std::string_view text, const std::string& key,
                       const std::array<TPostTable, 3>& tables) {
    std::string result(text);
    size_t position = 0;
    // The key position advances for every byte, also for bytes of 128 or more that pass unchanged,
    // so a byte's table depends only on its offset. Example with key "12x": bytes 0 to 3 use
    // tables 1, 2, 3 and 1 again.
    for (char& c : result) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 128) {
            char digit = key[position];
            const TPostTable& table = tables[digit == '1' ? 0 : digit == '2' ? 1 : 2];
            c = static_cast<char>(table[byte]);
        }
        position = position + 1 == key.size() ? 0 : position + 1;
    }
    return result;
}

} // namespace

const std::array<TPostTable, 3>& BuiltInPostTables() {
    return PostTables;
}

TPostTable InversePostTable(const TPostTable& table) {
    TPostTable inverse{};
    std::array<bool, 128> seen{};
    // Example: table[5] == 9 gives inverse[9] == 5; a repeated code, or one of 128 or more,
    // throws, so a returned inverse has every slot filled.
    for (size_t b = 0; b < table.size(); ++b) {
        uint8_t code = table[b];
        if (code >= 128 || seen[code]) throw std::invalid_argument("not a one-to-one table");
        seen[code] = true;
        inverse[code] = static_cast<uint8_t>(b);
    }
    return inverse;
}

TPostCipher PostCipherFromSettings() {
    TPostCipher cipher;
    cipher.SelectorKey = EngineSetting("post_key", "");
    // The fallback keeps the key non-empty, which Substitute relies on when it cycles through it.
    if (cipher.SelectorKey.empty()) cipher.SelectorKey = BuiltInPostKey;
    for (size_t i = 0; i < 3; ++i) {
        // Settings are numbered from 1 while the arrays count from 0; a bad table throws out of
        // the loop, so no partly built cipher is returned.
        cipher.Tables[i] = TableFromSetting("post_table_" + std::to_string(i + 1), PostTables[i]);
        cipher.Inverses[i] = InversePostTable(cipher.Tables[i]);
    }
    return cipher;
}

std::string ScramblePost(std::string_view text, const TPostCipher& cipher) {
    return Substitute(text, cipher.SelectorKey, cipher.Tables);
}

std::string UnscramblePost(std::string_view text, const TPostCipher& cipher) {
    return Substitute(text, cipher.SelectorKey, cipher.Inverses);
}
