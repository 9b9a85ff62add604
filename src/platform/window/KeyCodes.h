#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The Windows key numbers the scripts see, and the characters typed text becomes.
namespace platform {

// The Windows key number of an SDL key code; 0 for a key without one.
int32_t WindowsKeyNumber(int32_t sdlKeyCode);
// The Windows key number of a keypad key while NumLock is off, when the keypad is the navigation block
// (arrows, Home, End, Page Up and Down, Insert, Delete, and Clear on 5); 0 for any other SDL scan code.
int32_t KeypadNavigationKeyNumber(int32_t sdlScancode);
// The SDL key code of a Windows key number; 0 (SDLK_UNKNOWN) for a number without one.
int32_t SdlKeyCode(int32_t windowsKeyNumber);

// The UTF-16 code units of UTF-8 text; a byte that starts no valid sequence gives U+FFFD.
std::vector<uint16_t> Utf16CodeUnits(std::string_view utf8);

} // namespace platform
