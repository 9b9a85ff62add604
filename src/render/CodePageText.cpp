/*
 * Script text is turned into UTF-8 here. A text that passes the well-formedness check is returned
 * as it is; any other text is read byte by byte as Windows-1252, and each byte's character is
 * encoded again. The check reads each lead byte, gathers the bits of its continuation bytes, and
 * then rejects overlong, surrogate and out-of-range codes.
 */
#include "render/CodePageText.h"

#include <cstdint>

namespace {

// Characters of the bytes 0x80 to 0x9F; 0 marks the undefined ones, which keep their own number.
constexpr char16_t High1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Only forms of one to three bytes are written. The only caller passes codes that come from a
// single byte or from the table, and all of these are below 0x10000.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = uint8_t(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t code = 0, least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A lead byte of 0xE2 with only two bytes left needs three bytes, so it fails here before
        // anything is read past the end.
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // Comparing with least rejects overlong forms: C0 80 builds code 0, which is below 0x80.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    // Bytes 0xA0 to 0xFF take two bytes each and table characters take up to three, so this is
    // only a starting capacity.
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = uint8_t(c);
        char32_t code = byte;
        // Bytes from 0xA0 up are their own code points, so byte 0xE9 is written as C3 A9.
        if (byte >= 0x80 && byte < 0xA0 && High1252[byte - 0x80] != 0) code = High1252[byte - 0x80];
        AppendUtf8(out, code);
    }
    return out;
}

std::string SystemTextToUtf8(std::string_view text) {
    // Plain ASCII text is valid UTF-8, so it comes back unchanged.
    return IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
}
