#pragma once

#include <cstdint>

// Where the game window goes on the screen, and how pointer positions in it become game coordinates.

// The frame a bordered window adds around its client area.
constexpr int32_t FrameAllowanceWidth = 6;
constexpr int32_t FrameAllowanceHeight = 32;

struct TWindowPlacement {
    bool Topmost = false;
    int32_t X = 0, Y = 0;
    int32_t OuterWidth = 0, OuterHeight = 0;
};

// Full screen: topmost over the whole screen. Window mode: centred by the back-buffer size with the outer
// size of the window size and its frame, or 800 × 600 at the top of the screen when the screen above the task
// bar is not taller than the window. Divisions truncate toward zero.
TWindowPlacement WindowPlacement(bool windowedMode, int32_t screenWidth, int32_t screenHeight,
                                 int32_t taskbarHeight, int32_t backWidth, int32_t backHeight,
                                 int32_t windowWidth, int32_t windowHeight);

struct TGamePoint {
    int32_t X = 0, Y = 0;
};

// What a conversion from a client position to game coordinates depends on.
struct TPointerMapping {
    bool FullScreen = false;
    double MouseScaleX = 1, MouseScaleY = 1;
    int32_t ScreenHeight = 0;
    int32_t TaskbarHeight = 0;
    // The back buffer and the window size.
    int32_t BackWidth = 0, BackHeight = 0;
    int32_t WindowWidth = 0, WindowHeight = 0;
};

// Full screen: scaled by the mouse scale. Window mode: scaled from the window size to the back buffer, or
// from 794 × 568 (the client area of an 800 × 600 window) when the window got the fallback size. Rounded to
// the nearest integer, halves to the even neighbour.
TGamePoint GamePosition(int32_t x, int32_t y, const TPointerMapping& mapping);
