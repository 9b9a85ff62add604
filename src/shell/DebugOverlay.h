#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The debug overlay: what the frame drew and how fast, as lines of text over the frame.

struct TOverlayTexture {
    std::string Name;
    int32_t Width = 0, Height = 0;
};

struct TOverlayState {
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    int32_t BackWidth = 0, BackHeight = 0;
    int32_t GameWidth = 0, GameHeight = 0;
    double Fps = 0, FpsMax = 0;
    // The last pointer position sent to the scripts, and the pointer in the innermost open group.
    double PointerX = 0, PointerY = 0;
    double GroupPointerX = 0, GroupPointerY = 0;
};

struct TOverlayText {
    std::string Text;
    // 0xAARRGGBB.
    uint32_t Colour = 0;
    int32_t X = 0, Y = 0;
};

constexpr uint32_t OverlayWhite = 0xFFFFFFFFu;
constexpr uint32_t OverlayBlack = 0xFF000000u;

// The texts in drawing order: the textures drawn in the frame five to a line from y 90 down, their count and
// memory, then the screen sizes and the frame rates (each black under white, one pixel apart) and the
// pointer.
std::vector<TOverlayText> DebugOverlayTexts(const std::vector<TOverlayTexture>& textures,
                                            const TOverlayState& state);
