/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Utf16FromUtf8 decodes each
 * well-formed sequence with DecodeOne; any other byte becomes the character of its own value.
 * Utf8FromUtf16 joins surrogate pairs and replaces lone surrogates with U+FFFD before encoding.
 */
#include "platform/system/Utf16Text.h"

#include <cstdint>

namespace platform {

namespace {

// The length of the well-formed UTF-8 sequence at the start of the text and the character it encodes; a
// length of 0 when the text does not start with one (overlong forms, surrogates and values above U+10FFFF
// are not well-formed).
struct TDecoded {
    size_t Length = 0;
    char32_t Character = 0;
};

TDecoded DecodeOne(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return {1, lead};
    size_t length = 0;
    char32_t character = 0;
    char32_t smallest = 0;
    // The lead byte's high bits give the length and its low bits the first value bits: 110xxxxx
    // for two bytes, 1110xxxx for three, 11110xxx for four. A continuation byte or 0xF8 and above
    // as a lead fails.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, character = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, character = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, character = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    // Checked before the loop, so a sequence cut off by the end of the text is refused without
    // reading past it.
    if (text.size() < length) return {};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        character = (character << 6) | (byte(i) & 0x3F);
    }
    // Example: C0 80 decodes to 0, below the two-byte smallest of 0x80, so this overlong form is
    // refused.
    if (character < smallest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return {};
    return {length, character};
}

} // namespace

std::u16string Utf16FromUtf8(std::string_view utf8) {
    std::u16string wide;
    wide.reserve(utf8.size());
    while (!utf8.empty()) {
        TDecoded decoded = DecodeOne(utf8);
        // Example: a lone byte 0xE9 becomes U+00E9 and uses up one byte.
        if (decoded.Length == 0) decoded = {1, static_cast<uint8_t>(utf8.front())};
        if (decoded.Character >= 0x10000) {
            // Example: U+1F600 gives offset 0xF600, which becomes 0xD83D then 0xDE00.
            char32_t offset = decoded.Character - 0x10000;
            wide += static_cast<char16_t>(0xD800 + (offset >> 10));
            wide += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            wide += static_cast<char16_t>(decoded.Character);
        }
        utf8.remove_prefix(decoded.Length);
    }
    return wide;
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
    std::string utf8;
    utf8.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t character = utf16[i];
        if (character >= 0xD800 && character <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // Example: 0xD83D, 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            character = 0x10000 + ((character - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (character >= 0xD800 && character <= 0xDFFF) {
            character = 0xFFFD;
        }
        if (character < 0x80) {
            utf8 += static_cast<char>(character);
        } else if (character < 0x800) {
            utf8 += static_cast<char>(0xC0 | (character >> 6));
            utf8 += static_cast<char>(0x80 | (character & 0x3F));
        } else if (character < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (character >> 12));
            utf8 += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (character & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (character >> 18));
            utf8 += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (character & 0x3F));
        }
    }
    return utf8;
}

} // namespace platform
