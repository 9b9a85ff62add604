#pragma once

#include <string>
#include <string_view>

// Texts from the scripts are 8-bit text in the system code page. Games authored on Windows wrote them in
// Windows-1252; newer scripts write UTF-8. A text that is valid UTF-8 is taken as UTF-8, any other text as
// Windows-1252, so both show their accented letters.

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Every byte as its Windows-1252 character; the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) as the control characters of the same number, as Windows converts them.
std::string Windows1252ToUtf8(std::string_view text);
// The text unchanged when it is valid UTF-8, otherwise converted from Windows-1252.
std::string SystemTextToUtf8(std::string_view text);
