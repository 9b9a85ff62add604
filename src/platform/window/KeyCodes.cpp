/*
 * Translates between SDL key codes and Windows key numbers in both directions, and converts UTF-8
 * to UTF-16 code units. Letters, digits and F1 to F12 are computed from contiguous ranges. Other
 * keys go through a linear search of KeyTable, and keypad keys with NumLock off go through a table
 * keyed by scan code.
 */
#include "platform/window/KeyCodes.h"

#include <SDL.h>

#include <array>
#include <utility>

namespace platform {

namespace {

// SDL key codes and Windows key numbers; letters, digits and F1 to F12 are computed.
constexpr std::array<std::pair<SDL_Keycode, int32_t>, 56> KeyTable{{
    {SDLK_BACKSPACE, 8},     {SDLK_TAB, 9},         {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},     {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},         {SDLK_RALT, 18},       {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},      {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},          {SDLK_HOME, 36},       {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},       {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},       {SDLK_LGUI, 91},       {SDLK_RGUI, 92},          {SDLK_APPLICATION, 93},
    {SDLK_KP_0, 96},         {SDLK_KP_1, 97},       {SDLK_KP_2, 98},          {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},        {SDLK_KP_5, 101},      {SDLK_KP_6, 102},         {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},        {SDLK_KP_9, 105},      {SDLK_KP_MULTIPLY, 106},  {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111},    {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},
    {SDLK_MINUS, 189},       {SDLK_PERIOD, 190},    {SDLK_SLASH, 191},        {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
}};

// Keyed by scan code, which names the physical keypad key whatever NumLock does.
constexpr std::array<std::pair<SDL_Scancode, int32_t>, 11> KeypadNavigationTable{{
    {SDL_SCANCODE_KP_0, 45},
    {SDL_SCANCODE_KP_1, 35},
    {SDL_SCANCODE_KP_2, 40},
    {SDL_SCANCODE_KP_3, 34},
    {SDL_SCANCODE_KP_4, 37},
    {SDL_SCANCODE_KP_5, 12},
    {SDL_SCANCODE_KP_6, 39},
    {SDL_SCANCODE_KP_7, 36},
    {SDL_SCANCODE_KP_8, 38},
    {SDL_SCANCODE_KP_9, 33},
    {SDL_SCANCODE_KP_PERIOD, 46},
}};

} // namespace

int32_t KeypadNavigationKeyNumber(int32_t sdlScancode) {
    for (auto [scancode, windows] : KeypadNavigationTable)
        if (scancode == sdlScancode) return windows;
    return 0;
}

int32_t WindowsKeyNumber(int32_t sdlKeyCode) {
    // SDL letter codes are lowercase ASCII and Windows letter numbers uppercase, so SDLK_c gives
    // 'C', 67.
    if (sdlKeyCode >= SDLK_a && sdlKeyCode <= SDLK_z) return 'A' + (sdlKeyCode - SDLK_a);
    if (sdlKeyCode >= SDLK_0 && sdlKeyCode <= SDLK_9) return '0' + (sdlKeyCode - SDLK_0);
    // F1 to F12 become 112 to 123, so SDLK_F5 gives 116.
    if (sdlKeyCode >= SDLK_F1 && sdlKeyCode <= SDLK_F12) return 112 + (sdlKeyCode - SDLK_F1);
    // Left and right Shift, Ctrl and Alt, and both Enter keys, share one number each, so this
    // direction loses which of the two was pressed.
    for (auto [sdl, windows] : KeyTable)
        if (sdl == sdlKeyCode) return windows;
    return 0;
}

int32_t SdlKeyCode(int32_t windowsKeyNumber) {
    if (windowsKeyNumber >= 'A' && windowsKeyNumber <= 'Z') return SDLK_a + (windowsKeyNumber - 'A');
    if (windowsKeyNumber >= '0' && windowsKeyNumber <= '9') return SDLK_0 + (windowsKeyNumber - '0');
    if (windowsKeyNumber >= 112 && windowsKeyNumber <= 123) return SDLK_F1 + (windowsKeyNumber - 112);
    // The first match wins, so 16 gives SDLK_LSHIFT, 17 SDLK_LCTRL, 18 SDLK_LALT and 13
    // SDLK_RETURN. Keypad digits 96 to 105 are found here, not by the ranges above.
    for (auto [sdl, windows] : KeyTable)
        if (windows == windowsKeyNumber) return sdl;
    return SDLK_UNKNOWN;
}

std::vector<uint16_t> Utf16CodeUnits(std::string_view utf8) {
    std::vector<uint16_t> units;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte sets the length: 0xxxxxxx one, 110xxxxx two, 1110xxxx three, 11110xxx
        // four. A continuation byte or 0xF8 and above gives 0 and is invalid.
        int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
        uint32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // A sequence cut off by the end of the text is invalid.
        bool valid = length > 0 && i + length <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next >> 6) == 2;
            code = code << 6 | (next & 0x3F);
        }
        constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms (C0 80 yields code 0, below Least[2] = 0x80), values above
        // U+10FFFF and surrogate values.
        valid = valid && code >= Least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        // Only the first byte is consumed, so the following bytes are tried again as new leads: E2
        // 82 followed by 'A' gives FFFD, FFFD, 0041.
        if (!valid) {
            units.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Above U+FFFF the code becomes a surrogate pair. U+1F600 minus 0x10000 is 0xF600, giving
        // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
        i += length;
    }
    return units;
}

} // namespace platform
