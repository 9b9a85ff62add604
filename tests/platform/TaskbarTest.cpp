/*
 * Checks that TaskbarRect reports the strip of display 0 that lies outside its usable bounds,
 * spanning the full display width at its top or bottom edge.
 */
#include "platform/window/Taskbar.h"

#include "OffscreenWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(TaskbarTest, StripIsWhatTheUsableBoundsLeaveOfTheDisplay) {
    ASSERT_NE(OffscreenWindow(), nullptr);
    SDL_Rect bounds{}, usable{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    std::optional<platform::ScreenRect> strip = platform::TaskbarRect();
    ASSERT_TRUE(strip.has_value());
    EXPECT_EQ(strip->left, bounds.x);
    EXPECT_EQ(strip->right, bounds.x + bounds.w);
    // For example, a 1080-pixel display with 1040 usable pixels gives a 40-pixel strip.
    EXPECT_EQ(strip->bottom - strip->top, bounds.h - usable.h);
    EXPECT_TRUE(strip->top == bounds.y || strip->bottom == bounds.y + bounds.h);
}

} // namespace
