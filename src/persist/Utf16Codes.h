#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The scripts see text as tables of 16-bit character codes (UTF-16 code units); Lua 5.1 itself only has
// bytes. Any sequence of codes without 0 comes back unchanged from CodesToUTF8 then UTF8ToCodes.
namespace persist {

// UTF-8 of the codes, each taken modulo 2^16: a high surrogate followed by a low one is the character they
// stand for, one four-byte sequence; a surrogate that is not part of such a pair is encoded on its own as a
// three-byte sequence. The text ends at the first code 0, as a script string cannot hold a zero byte.
std::string CodesToUTF8(const std::vector<int64_t>& codes);

// The UTF-16 code units of UTF-8 text; characters beyond U+FFFF become surrogate pairs, and a surrogate
// written as a three-byte sequence is that code unit. Each byte that does not begin a well-formed sequence
// gives U+FFFD.
std::vector<uint16_t> UTF8ToCodes(std::string_view text);

} // namespace persist
