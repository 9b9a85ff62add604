#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The character-substitution scrambler of the post protocol: bodies sent to the server are scrambled and its
// answers unscrambled. A selector key of digits picks, byte by byte, one of three substitution tables; each
// table maps the codes 0 to 127 one-to-one onto 0 to 127, and bytes of 128 or more pass unchanged. The server
// must use the same key and tables.

using TPostTable = std::array<uint8_t, 128>;

struct TPostCipher {
    // Cycled over the text: digit "1" picks table 1, "2" table 2, any other character table 3.
    std::string SelectorKey;
    std::array<TPostTable, 3> Tables;
    // Inverses[i][Tables[i][b]] == b.
    std::array<TPostTable, 3> Inverses;
};

inline constexpr const char* BuiltInPostKey = "17301003204974160144841866911405";

// The engine's own tables. Each keeps 0 in place, maps the control codes 1 to 31 and 127 among themselves
// and the printable codes 32 to 126 among themselves, so a scrambled text holds no zero byte it did not hold
// and printable text stays printable.
const std::array<TPostTable, 3>& BuiltInPostTables();

// The inverse of a one-to-one table; throws std::invalid_argument when the table is not one-to-one.
TPostTable InversePostTable(const TPostTable& table);

// The key and tables from the engine settings: "post_key" (an empty value keeps the built-in key) and
// "post_table_1" to "post_table_3" (128 decimal codes each, separated by commas or spaces). Throws
// std::runtime_error naming the setting when a table is not 128 codes mapping 0 to 127 one-to-one.
TPostCipher PostCipherFromSettings();

// Both give a text of the input's length.
std::string ScramblePost(std::string_view text, const TPostCipher& cipher);
std::string UnscramblePost(std::string_view text, const TPostCipher& cipher);
