#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

std::string Repeated(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(GameWindowTest, TheTitleIsCutAfterItsLastAllowedCharacter) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    // Never destroyed, as the other device tests' window: the driver does not free all of a window's memory
    // when the window is destroyed.
    static platform::GameWindow* const window = platform::GameWindow::Create("start", 64, 48).release();
    ASSERT_TRUE(window);
    constexpr size_t Most = platform::GameWindow::MaxTitleCharacters;
    const std::pair<std::string, std::string> cases[] = {
        {"My game", "My game"},
        {Repeated("x", Most), Repeated("x", Most)},
        {Repeated("x", Most + 1), Repeated("x", Most)},
        // Two-byte and four-byte characters count as one each and are never split.
        {Repeated("\xC3\xA9", Most + 10), Repeated("\xC3\xA9", Most)},
        {"a" + Repeated("\xF0\x9F\x8E\xB2", Most), "a" + Repeated("\xF0\x9F\x8E\xB2", Most - 1)},
        {Repeated("long title ", 6u << 20), Repeated("long title ", Most / 11) + "long"},
    };
    for (const auto& [title, shown] : cases) {
        window->SetTitle(title);
        EXPECT_EQ(SDL_GetWindowTitle(window->Handle()), shown) << title.substr(0, 20);
    }
}
