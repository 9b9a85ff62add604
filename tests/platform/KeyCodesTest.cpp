/*
 * Tests key translation between SDL and the Windows key numbers the scripts see. WindowsKeyNumber
 * maps SDL keycodes to numbers, KeypadNavigationKeyNumber maps keypad scancodes as navigation
 * keys, and SdlKeyCode maps numbers back. Utf16CodeUnits splits UTF-8 text into UTF-16 code units.
 */
#include "platform/window/KeyCodes.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

TEST(KeyCodes, KeysTheScriptsSeeHaveTheirWindowsNumbers) {
    struct Case {
        SDL_Keycode sdl;
        int32_t windows;
    };
    // Left and right variants share one number (both shifts give 16, both controls 17), and keypad
    // Enter matches Return at 13. The lower-case SDL letters give 65 to 90, and keys with no
    // number, such as F13, give 0.
    const Case cases[] = {
        {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},    {SDLK_RCTRL, 17},  {SDLK_ESCAPE, 27},   {SDLK_END, 35},    {SDLK_HOME, 36},
        {SDLK_LEFT, 37},     {SDLK_UP, 38},     {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},   {SDLK_INSERT, 45},
        {SDLK_DELETE, 46},   {SDLK_F1, 112},    {SDLK_F12, 123},     {SDLK_a, 65},      {SDLK_z, 90},
        {SDLK_0, 48},        {SDLK_9, 57},      {SDLK_SPACE, 32},    {SDLK_MINUS, 189}, {SDLK_PERIOD, 190},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WindowsKeyNumber(c.sdl), c.windows) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(platform::WindowsKeyNumber(SDLK_F13), 0);
    EXPECT_EQ(platform::WindowsKeyNumber(SDLK_UNKNOWN), 0);
}

TEST(KeyCodes, TheKeypadWithoutNumLockIsTheNavigationBlock) {
    struct Case {
        SDL_Scancode scancode;
        int32_t windows;
    };
    // Digits 4, 8, 6, 2, 7, 1 and 0 give the same numbers as the arrows, Home, End and Insert
    // above, the period gives Delete's 46, and 5 gives 12. Keypad Enter and keys off the keypad
    // give 0.
    const Case cases[] = {
        {SDL_SCANCODE_KP_4, 37}, {SDL_SCANCODE_KP_8, 38}, {SDL_SCANCODE_KP_6, 39},      {SDL_SCANCODE_KP_2, 40},
        {SDL_SCANCODE_KP_7, 36}, {SDL_SCANCODE_KP_1, 35}, {SDL_SCANCODE_KP_9, 33},      {SDL_SCANCODE_KP_3, 34},
        {SDL_SCANCODE_KP_0, 45}, {SDL_SCANCODE_KP_5, 12}, {SDL_SCANCODE_KP_PERIOD, 46}, {SDL_SCANCODE_KP_ENTER, 0},
        {SDL_SCANCODE_LEFT, 0},  {SDL_SCANCODE_A, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::KeypadNavigationKeyNumber(c.scancode), c.windows) << SDL_GetScancodeName(c.scancode);
}

TEST(KeyCodes, EveryWindowsNumberWithAKeyComesBack) {
    // Where several SDL keys share a number, SdlKeyCode picks one (16 gives left Shift), so only
    // number to key to number is checked, never the reverse.
    for (int32_t number = 1; number < 256; ++number) {
        SDL_Keycode sdl = platform::SdlKeyCode(number);
        if (sdl != SDLK_UNKNOWN) {
            EXPECT_EQ(platform::WindowsKeyNumber(sdl), number) << number;
        }
    }
    EXPECT_EQ(platform::SdlKeyCode(13), SDLK_RETURN);
    EXPECT_EQ(platform::SdlKeyCode(16), SDLK_LSHIFT);
    EXPECT_EQ(platform::SdlKeyCode(255), SDLK_UNKNOWN);
}

TEST(KeyCodes, TextBecomesOneCharacterPerUtf16CodeUnit) {
    // Characters up to U+FFFF become one code unit each and a four-byte sequence becomes a
    // surrogate pair, so one character can yield two entries.
    EXPECT_EQ(platform::Utf16CodeUnits("a-#"), (std::vector<uint16_t>{'a', '-', '#'}));
    EXPECT_EQ(platform::Utf16CodeUnits("h\xC3\xA9\xE2\x82\xAC"), (std::vector<uint16_t>{'h', 0xE9, 0x20AC}));
    EXPECT_EQ(platform::Utf16CodeUnits("\xF0\x9F\x98\x80"), (std::vector<uint16_t>{0xD83D, 0xDE00}));
    EXPECT_TRUE(platform::Utf16CodeUnits("").empty());
}

TEST(KeyCodes, BrokenUtf8GivesReplacementCharacters) {
    // A cut lead byte gives one U+FFFD and the next byte is read afresh, as the 'x' shows;
    // overlong and surrogate encodings get one replacement per byte.
    EXPECT_EQ(platform::Utf16CodeUnits("\xC3"), (std::vector<uint16_t>{0xFFFD}));
    EXPECT_EQ(platform::Utf16CodeUnits("\xC3x"), (std::vector<uint16_t>{0xFFFD, 'x'}));
    EXPECT_EQ(platform::Utf16CodeUnits("\xC0\xAF"), (std::vector<uint16_t>{0xFFFD, 0xFFFD})) << "overlong";
    EXPECT_EQ(platform::Utf16CodeUnits("\xED\xA0\x80"), (std::vector<uint16_t>{0xFFFD, 0xFFFD, 0xFFFD}))
        << "surrogate";
    EXPECT_EQ(platform::Utf16CodeUnits("\xFF"), (std::vector<uint16_t>{0xFFFD}));
}

} // namespace
