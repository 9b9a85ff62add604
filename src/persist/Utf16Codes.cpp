/*
 * Converts between the scripts' 16-bit code tables and UTF-8. CodesToUTF8 joins surrogate pairs
 * into one code point and writes each point with AppendUtf8. UTF8ToCodes reads each sequence by
 * its lead byte, checks the continuation bytes and the range, and splits points above U+FFFF back
 * into pairs. Lone surrogates pass through as three-byte sequences in both directions, which keeps
 * the round trip exact.
 */
#include "persist/Utf16Codes.h"

namespace persist {

namespace {

bool IsHighSurrogate(uint32_t code) {
    return code >= 0xD800 && code <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t code) {
    return code >= 0xDC00 && code <= 0xDFFF;
}

void AppendUtf8(std::string& text, uint32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | point >> 6);
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | point >> 12);
        text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | point >> 18);
        text += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

std::string CodesToUTF8(const std::vector<int64_t>& codes) {
    std::string text;
    for (size_t i = 0; i < codes.size(); ++i) {
        // Each code is cut to 16 bits first, so -1 becomes 0xFFFF and 0x10041 becomes 0x0041.
        uint32_t point = static_cast<uint16_t>(codes[i]);
        if (point == 0) break;
        if (IsHighSurrogate(point) && i + 1 < codes.size()) {
            const uint16_t next = static_cast<uint16_t>(codes[i + 1]);
            if (IsLowSurrogate(next)) {
                // Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. A high surrogate not followed by a low one is written alone.
                point = 0x10000 + ((point - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(text, point);
    }
    return text;
}

std::vector<uint16_t> UTF8ToCodes(std::string_view text) {
    std::vector<uint16_t> codes;
    size_t pos = 0;
    while (pos < text.size()) {
        auto lead = static_cast<unsigned char>(text[pos]);
        // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF get length 0. 0xC0 and 0xC1 are left out
        // because they can only begin overlong two-byte forms.
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        uint32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        bool valid = length != 0 && pos + length <= text.size();
        for (size_t i = 1; valid && i < length; ++i) {
            auto next = static_cast<unsigned char>(text[pos + i]);
            valid = (next & 0xC0) == 0x80;
            point = point << 6 | (next & 0x3F);
        }
        // Overlong forms and points past U+10FFFF are not characters. A surrogate written on its own is the
        // code unit it encodes, so that every sequence of code units comes back.
        if (valid && length == 3) valid = point >= 0x800;
        if (valid && length == 4) valid = point >= 0x10000 && point <= 0x10FFFF;
        // On any failure only the lead byte is consumed, so decoding resumes at the next byte and
        // each bad byte gives its own U+FFFD.
        if (!valid) {
            codes.push_back(0xFFFD);
            ++pos;
            continue;
        }
        if (point > 0xFFFF) {
            // Example: 0x1F600 minus 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
            point -= 0x10000;
            codes.push_back(static_cast<uint16_t>(0xD800 | point >> 10));
            codes.push_back(static_cast<uint16_t>(0xDC00 | (point & 0x3FF)));
        } else {
            codes.push_back(static_cast<uint16_t>(point));
        }
        pos += length;
    }
    return codes;
}

} // namespace persist
