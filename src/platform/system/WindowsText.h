#pragma once

// Only the Windows forms of the platform layer include this header.

#include <string>
#include <string_view>

#include "platform/system/Utf16Text.h"

namespace platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

// UTF-8 text as the wide text every Windows call takes.
inline std::wstring Wide(std::string_view utf8) {
    std::u16string wide = Utf16FromUtf8(utf8);
    return std::wstring(wide.begin(), wide.end());
}

// Wide text a Windows call gave back, as UTF-8.
inline std::string Narrow(std::wstring_view wide) {
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

} // namespace platform
