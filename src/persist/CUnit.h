#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The keyed block scramblers that keep the script bundle, the player files and protected strings away from
// casual reading, and the radix-64 coding that turns scrambled bytes into printable text. Byte streams are
// std::string buffers. The scramblers empty their source and replace their destination; source and
// destination may be the same string.

using TBlock = std::array<uint8_t, 8>;

// Transposes the block as an 8 x 8 bit matrix: bit j of result byte b is bit b of input byte j. It is its own
// inverse.
TBlock TransposeBits(const TBlock& block);

// The single-key scrambler; the same call scrambles and unscrambles. The output is as long as the input. An
// empty key acts as "1".
void ScrambleStream(std::string& source, std::string& destination, std::string_view key);

// The two-key scrambler. Scrambling appends a marker byte 7 and random fill (10 to 254) up to a whole block,
// so L bytes become (L div 8 + 1) * 8 and two scramblings of one input differ; unscrambling drops a trailing
// piece shorter than a block and cuts the marker and fill. Empty keys act as "1" and "2".
void ScrambleStreamTwoKeys(std::string& source, std::string& destination, std::string_view key1,
                           bool scramble, std::string_view key2);

// Bytes -> characters "?" (63) to "~" (126), six bits per character, most significant first, no padding.
void EncodeRadix64(std::string& text);
// The inverse; any character is accepted (its code minus 63, low six bits) and surplus bits are dropped.
void DecodeRadix64(std::string& text);

// True when every byte is TAB, CR, 32 or above, or an LF right after a CR. The empty stream is text.
bool IsTextStream(std::string_view stream);
