/*
 * Places the game window and maps pointer positions in its client area to back-buffer coordinates.
 * GamePosition repeats WindowPlacement's task-bar test, so it scales by the same size the window
 * was given.
 */
#include "shell/WindowGeometry.h"

#include <cmath>

namespace {

int32_t RoundHalfEven(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

// The product as the 32-bit integer arithmetic gives it.
int32_t Product32(int32_t a, int32_t b) {
    // The multiplication is unsigned, so the product wraps modulo 2^32 without signed overflow and
    // is then read back as a signed value.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

} // namespace

TWindowPlacement WindowPlacement(bool windowedMode, int32_t screenWidth, int32_t screenHeight,
                                 int32_t taskbarHeight, int32_t backWidth, int32_t backHeight,
                                 int32_t windowWidth, int32_t windowHeight) {
    if (!windowedMode) return {true, 0, 0, screenWidth, screenHeight};
    // The test is strictly greater, so a window exactly as tall as the room above the task bar
    // gets the fallback.
    if (screenHeight - taskbarHeight > windowHeight)
        return {false, (screenWidth - backWidth) / 2, (screenHeight - backHeight) / 2,
                windowWidth + FrameAllowanceWidth, windowHeight + FrameAllowanceHeight};
    return {false, (screenWidth - 800) / 2, 0, 800, 600};
}

TGamePoint GamePosition(int32_t x, int32_t y, const TPointerMapping& mapping) {
    if (mapping.FullScreen)
        return {RoundHalfEven(x * mapping.MouseScaleX), RoundHalfEven(y * mapping.MouseScaleY)};
    int32_t width = 800 - FrameAllowanceWidth, height = 600 - FrameAllowanceHeight;
    if (mapping.ScreenHeight - mapping.TaskbarHeight > mapping.WindowHeight) {
        width = mapping.WindowWidth;
        height = mapping.WindowHeight;
    }
    // For example, a back buffer 1024 wide, a window 800 wide and x = 400 give 409600 / 800 = 512.
    return {RoundHalfEven(static_cast<double>(Product32(mapping.BackWidth, x)) / width),
            RoundHalfEven(static_cast<double>(Product32(mapping.BackHeight, y)) / height)};
}
