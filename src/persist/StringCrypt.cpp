/*
 * CryptStr cuts the text at its first zero byte, then runs it through Compress,
 * ScrambleStreamTwoKeys and EncodeRadix64 in place. DecryptStr undoes these steps in reverse
 * order, with the scrambler's direction flag false.
 */
#include "persist/StringCrypt.h"

#include "persist/CUnit.h"
#include "persist/Compression.h"

namespace persist {

std::string CryptStr(std::string_view text, std::string_view key1, std::string_view key2) {
    std::string bytes(text.substr(0, text.find('\0')));
    Compress(bytes);
    ScrambleStreamTwoKeys(bytes, bytes, key1, true, key2);
    EncodeRadix64(bytes);
    return bytes;
}

std::string DecryptStr(std::string_view protectedText, std::string_view key1, std::string_view key2) {
    std::string bytes(protectedText);
    DecodeRadix64(bytes);
    ScrambleStreamTwoKeys(bytes, bytes, key1, false, key2);
    if (!Decompress(bytes)) return {};
    return bytes.substr(0, bytes.find('\0'));
}

} // namespace persist
