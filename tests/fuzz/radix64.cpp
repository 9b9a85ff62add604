// Protected texts from scripts and servers: radix-64 text, DecryptStr (radix-64, two-key unscrambling,
// inflating) and DepostNZip (radix-64, inflating). The first two bytes give the key lengths; the keys follow,
// then the text.
#include "persist/CUnit.h"
#include "persist/Compression.h"
#include "persist/StringCrypt.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2) return 0;
    size_t length1 = uint8_t(input[0]) % 16, length2 = uint8_t(input[1]) % 16;
    input.remove_prefix(2);
    std::string_view key1 = input.substr(0, length1);
    input.remove_prefix(key1.size());
    std::string_view key2 = input.substr(0, length2);
    input.remove_prefix(key2.size());

    // Radix-64 is a bijection on bytes: coding and decoding gives the bytes back.
    std::string coded(input);
    EncodeRadix64(coded);
    DecodeRadix64(coded);
    if (coded != input) std::abort();

    persist::DecryptStr(input, key1, key2);
    std::string posted(input);
    DecodeRadix64(posted);
    persist::Decompress(posted);
    return 0;
}
