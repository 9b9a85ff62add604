#include "persist/CUnit.h"

#include "foundation/Random.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint8_t FillMarker = 7;

// Reads up to 8 bytes at the position into the block; bytes beyond those read keep their values.
size_t ReadBlock(std::string_view source, size_t& position, TBlock& block) {
    const size_t count = std::min<size_t>(8, source.size() - position);
    for (size_t k = 0; k < count; ++k)
        block[k] = static_cast<uint8_t>(source[position + k]);
    position += count;
    return count;
}

void AppendBlock(std::string& destination, const TBlock& block, size_t count) {
    destination.append(reinterpret_cast<const char*>(block.data()), count);
}

// Ends the call the way a stream operation does: the source is emptied and the destination holds the result,
// also when both name the same string.
void Deliver(std::string& source, std::string& destination, std::string&& result) {
    source.clear();
    destination = std::move(result);
}

// Index of the last byte 7 in the 8 bytes at the offset, or -1.
int LastMarkerIn(std::string_view bytes, size_t offset) {
    for (int i = 7; i >= 0; --i) {
        if (static_cast<uint8_t>(bytes[offset + i]) == FillMarker) return i;
    }
    return -1;
}

// The length of the unscrambled bytes without the marker and fill of the last block. The marker sits in the
// last block; the block before is searched too, but only when it exists.
size_t LengthWithoutFill(std::string_view bytes) {
    const size_t size = bytes.size();
    if (size < 8) return size;
    if (int i = LastMarkerIn(bytes, size - 8); i >= 0) return size - (8 - i);
    if (size < 16) return size;
    if (int i = LastMarkerIn(bytes, size - 16); i >= 0) return size - (16 - i);
    return size;
}

} // namespace

// Bit b of byte j becomes bit j of byte b. The block is read as one 64-bit word (byte j at bits 8j to 8j + 7)
// and transposed by three exchanges of bit groups, which every save of a scrambled profile runs per 8 bytes.
TBlock TransposeBits(const TBlock& block) {
    uint64_t x = 0;
    for (int j = 0; j < 8; ++j)
        x |= static_cast<uint64_t>(block[j]) << (8 * j);
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    TBlock result{};
    for (int b = 0; b < 8; ++b)
        result[b] = static_cast<uint8_t>(x >> (8 * b));
    return result;
}

void ScrambleStream(std::string& source, std::string& destination, std::string_view key) {
    if (key.empty()) key = "1";
    TBlock blockKey{};
    for (size_t i = 0; i < 8; ++i)
        blockKey[i] = static_cast<uint8_t>(key[i % key.size()]);

    std::string result;
    result.reserve(source.size());
    TBlock buffer{};
    size_t position = 0;
    while (true) {
        const size_t count = ReadBlock(source, position, buffer);
        for (size_t k = 0; k < 8; ++k)
            buffer[k] ^= blockKey[k];
        if (count < 8) {
            AppendBlock(result, buffer, count);
            break;
        }
        TBlock scrambled = TransposeBits(buffer);
        for (size_t k = 0; k < 8; ++k)
            scrambled[k] ^= blockKey[k];
        AppendBlock(result, scrambled, 8);
    }
    Deliver(source, destination, std::move(result));
}

void ScrambleStreamTwoKeys(std::string& source, std::string& destination, std::string_view key1,
                           bool scramble, std::string_view key2) {
    if (key1.empty()) key1 = "1";
    if (key2.empty()) key2 = "2";
    const size_t keyLength = key1.size() + key2.size();

    std::string inner;
    inner.reserve(keyLength);
    inner.append(key1).append(key2);
    std::string outer;
    outer.reserve(keyLength);
    size_t at1 = 0;
    size_t at2 = 0;
    for (size_t j = 0; j < keyLength; ++j) {
        if (at2 < key2.size() && (at1 >= key1.size() || j % 2 == 1)) {
            outer += key2[at2++];
        } else {
            outer += key1[at1++];
        }
    }
    if (!scramble) std::swap(inner, outer);

    std::string result;
    result.reserve(source.size() + 8);
    TBlock block{};
    size_t position = 0;
    size_t offset = 0;
    while (true) {
        const size_t count = ReadBlock(source, position, block);
        if (count < 8) {
            if (!scramble) break;
            block[count] = FillMarker;
            for (size_t k = count + 1; k < 8; ++k)
                block[k] = static_cast<uint8_t>(10 + Random::Below(245));
        }
        for (size_t k = 0; k < 8; ++k)
            block[k] ^= static_cast<uint8_t>(inner[(offset + k) % keyLength]);
        TBlock scrambled = TransposeBits(block);
        for (size_t k = 0; k < 8; ++k)
            scrambled[k] ^= static_cast<uint8_t>(outer[(offset + k) % keyLength]);
        AppendBlock(result, scrambled, 8);
        offset += 8;
        if (count < 8) break;
    }
    if (!scramble) result.resize(LengthWithoutFill(result));
    Deliver(source, destination, std::move(result));
}

void EncodeRadix64(std::string& text) {
    std::string encoded;
    encoded.reserve((text.size() * 8 + 5) / 6);
    uint32_t bits = 0;
    int bitCount = 0;
    for (char c : text) {
        bits = (bits << 8) | static_cast<uint8_t>(c);
        bitCount += 8;
        while (bitCount >= 6) {
            bitCount -= 6;
            encoded += static_cast<char>(63 + ((bits >> bitCount) & 63u));
        }
    }
    if (bitCount > 0) encoded += static_cast<char>(63 + ((bits << (6 - bitCount)) & 63u));
    text = std::move(encoded);
}

void DecodeRadix64(std::string& text) {
    std::string decoded;
    decoded.reserve(text.size() * 6 / 8);
    uint32_t bits = 0;
    int bitCount = 0;
    for (char c : text) {
        bits = (bits << 6) | ((static_cast<uint8_t>(c) - 63u) & 63u);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            decoded += static_cast<char>((bits >> bitCount) & 255u);
        }
    }
    text = std::move(decoded);
}

bool IsTextStream(std::string_view stream) {
    for (size_t i = 0; i < stream.size(); ++i) {
        const auto c = static_cast<uint8_t>(stream[i]);
        if (c >= 32 || c == 9 || c == 13) continue;
        if (c == 10 && i > 0 && stream[i - 1] == '\r') continue;
        return false;
    }
    return true;
}
