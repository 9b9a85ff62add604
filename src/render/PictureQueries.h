#pragma once

#include <cstdint>
#include <vector>

#include "foundation/SFunctions.h"
#include "platform/gpu/GpuDevice.h"

// The pure steps of the scripts' hit tests.

// A rectangle of position (x, y) and size (width, height) holds the point when x <= px <= x + width and
// y <= py <= y + height: all four borders are inside. Computed without overflow for any 32-bit values.
bool InsideRectangle(int64_t px, int64_t py, int64_t x, int64_t y, int64_t width, int64_t height);

// The point (x, y) of a w × h picture lies within radius r of it: no more than r positions outside in either
// direction.
bool WithinReach(int64_t w, int64_t h, int64_t x, int64_t y, int64_t r);

// The alpha of each texel of a texture, top row first.
struct TAlphaPlane {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Alpha;
};

// The alpha of the image's texels as a texture of the format holds them.
TAlphaPlane AlphaPlaneOf(const platform::RgbaImage& image, platform::GpuTextureFormat format);

// Whether a texel of the picture (its rectangle in the texture, in texels) within r columns and r rows of
// (x, y) has an alpha above the threshold. Texels outside the texture count as transparent. When no texel is
// examined (a negative radius, or a picture of no size) the answer is true.
bool AlphaAboveNear(const TAlphaPlane& texture, const TRect& picture, int64_t x, int64_t y, int64_t r,
                    int64_t threshold);
