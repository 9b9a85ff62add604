#include "persist/Utf16Codes.h"

namespace persist {

std::string CodesToUTF8(const std::vector<int64_t>& codes) {
    std::string text;
    for (int64_t value : codes) {
        auto code = static_cast<uint16_t>(value);
        if (code == 0) break;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

std::vector<uint16_t> UTF8ToCodes(std::string_view text) {
    std::vector<uint16_t> codes;
    size_t pos = 0;
    while (pos < text.size()) {
        auto lead = static_cast<unsigned char>(text[pos]);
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
        // Overlong forms, surrogates written as UTF-8 and points past U+10FFFF are not characters.
        if (valid && length == 3) valid = point >= 0x800 && (point < 0xD800 || point > 0xDFFF);
        if (valid && length == 4) valid = point >= 0x10000 && point <= 0x10FFFF;
        if (!valid) {
            codes.push_back(0xFFFD);
            ++pos;
            continue;
        }
        if (point > 0xFFFF) {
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
