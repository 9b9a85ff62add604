#pragma once

#include <string>
#include <string_view>

// Text protected under two keys for the scripts: compressed, scrambled with the two-key block scrambler and
// written in the printable radix-64 alphabet.
namespace persist {

// The protected form of the text's bytes up to its first zero byte. The random fill of the scrambler makes
// every result different. When compression fails the bytes are scrambled uncompressed ("myzip" is logged).
std::string CryptStr(std::string_view text, std::string_view key1, std::string_view key2);

// The text back, up to its first zero byte; the empty string (and "mydezip" in the log) when the keys are
// wrong or the protected text is damaged.
std::string DecryptStr(std::string_view protectedText, std::string_view key1, std::string_view key2);

} // namespace persist
