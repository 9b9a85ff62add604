#pragma once

#include <string>
#include <string_view>

// Text crosses the Windows system boundary as UTF-16; inside the program it is UTF-8.
namespace platform {

// UTF-8 as UTF-16. A byte that does not belong to a well-formed UTF-8 sequence stands for the character of
// the same number (as in Latin-1), so names made of 8-bit text of another code page stay distinct from each
// other instead of all turning into one replacement character.
std::u16string Utf16FromUtf8(std::string_view utf8);

// UTF-16 as UTF-8. A surrogate without its partner becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view utf16);

} // namespace platform
