#include "foundation/QuotedValue.h"

std::string QuotedValue(std::string_view value, size_t length) {
    if (value.size() <= length) return "\"" + std::string(value) + "\"";
    size_t end = length;
    // A character of several bytes is quoted whole or not at all.
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        --end;
    return "\"" + std::string(value.substr(0, end)) + "...\" (" + std::to_string(value.size()) + " bytes)";
}
