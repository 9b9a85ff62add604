/*
 * Checks WindowPlacement, which sizes and places the game window for window or full screen mode,
 * and GamePosition, which maps a pointer position onto the game's back buffer.
 */
#include "shell/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

// Compares each field on its own, so a failure names the field that differs.
void ExpectPlacement(const TWindowPlacement& actual, const TWindowPlacement& expected) {
    EXPECT_EQ(actual.Topmost, expected.Topmost);
    EXPECT_EQ(actual.X, expected.X);
    EXPECT_EQ(actual.Y, expected.Y);
    EXPECT_EQ(actual.OuterWidth, expected.OuterWidth);
    EXPECT_EQ(actual.OuterHeight, expected.OuterHeight);
}

TEST(WindowPlacement, WindowModeIsCentredWithItsFrame) {
    // The 1024 by 768 client is centred on the 1280 by 1024 screen at (1280 − 1024) / 2 = 128
    // across and (1024 − 768) / 2 = 128 down. Its frame adds 6 to the width and 32 to the height.
    ExpectPlacement(WindowPlacement(true, 1280, 1024, 30, 1024, 768, 1024, 768),
                    {false, 128, 128, 1030, 800});
}

TEST(WindowPlacement, AWindowTallerThanTheFreeScreenGetsTheFallback) {
    // The free height is the screen height less the fourth argument. Here 1024 − 30 = 994 is less
    // than 1000, so an 800 by 600 window is used, centred across at (1280 − 800) / 2 = 240.
    ExpectPlacement(WindowPlacement(true, 1280, 1024, 30, 1024, 1000, 1024, 1000), {false, 240, 0, 800, 600});
    // The free height must be greater, not equal.
    ExpectPlacement(WindowPlacement(true, 1280, 1024, 24, 1024, 1000, 1024, 1000), {false, 240, 0, 800, 600});
}

TEST(WindowPlacement, NegativeOffsetsAreTruncatedTowardZero) {
    EXPECT_EQ(WindowPlacement(true, 1000, 2000, 0, 1025, 1025, 1025, 1025).X, -12);
}

TEST(WindowPlacement, FullScreenCoversTheScreenTopmost) {
    ExpectPlacement(WindowPlacement(false, 1920, 1080, 40, 1024, 768, 1024, 768), {true, 0, 0, 1920, 1080});
}

TEST(GamePosition, FullScreenScalesByTheMouseScale) {
    TPointerMapping mapping;
    mapping.FullScreen = true;
    mapping.MouseScaleX = 1024.0 / 1280;
    mapping.MouseScaleY = 768.0 / 1024;
    TGamePoint point = GamePosition(640, 512, mapping);
    EXPECT_EQ(point.X, 512);
    EXPECT_EQ(point.Y, 384);
    // 0.8 × 5 / 2 ... halves go to the even neighbour: 2.5 → 2, 3.5 → 4.
    mapping.MouseScaleX = 0.5;
    EXPECT_EQ(GamePosition(5, 0, mapping).X, 2);
    EXPECT_EQ(GamePosition(7, 0, mapping).X, 4);
}

TEST(GamePosition, WindowModePassesPositionsUnscaledWhenTheBackBufferIsTheWindowSize) {
    TPointerMapping mapping{false, 1, 1, 1024, 40, 1024, 768, 1024, 768};
    TGamePoint point = GamePosition(300, 700, mapping);
    EXPECT_EQ(point.X, 300);
    EXPECT_EQ(point.Y, 700);
}

TEST(GamePosition, WindowModeScalesFromTheWindowToTheBackBuffer) {
    TPointerMapping mapping{false, 1, 1, 1024, 40, 800, 600, 1024, 768};
    TGamePoint point = GamePosition(512, 384, mapping);
    EXPECT_EQ(point.X, 400);
    EXPECT_EQ(point.Y, 300);
}

TEST(GamePosition, TheFallbackWindowScalesFromItsClientArea) {
    TPointerMapping mapping{false, 1, 1, 768, 30, 1024, 768, 1024, 768};
    // 397 × 1024 / 794 = 512 and 284 × 768 / 568 = 384. So the client of the 800 by 600 fallback
    // counts as 794 by 568, with the same 6 and 32 pixel frame taken off.
    TGamePoint point = GamePosition(397, 284, mapping);
    EXPECT_EQ(point.X, 512);
    EXPECT_EQ(point.Y, 384);
}

} // namespace
