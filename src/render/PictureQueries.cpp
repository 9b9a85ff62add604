/*
 * Pure hit-test steps: point-in-rectangle and reach tests on 64-bit values, one alpha byte per
 * texel taken from an RGBA image, and a scan of a square of that plane around a point, clamped to
 * both the picture and the texture.
 */
#include "render/PictureQueries.h"

#include <algorithm>

bool InsideRectangle(int64_t px, int64_t py, int64_t x, int64_t y, int64_t width, int64_t height) {
    // With 64-bit operands x + width cannot overflow for 32-bit inputs; x = 10, width = 5 holds px
    // from 10 to 15.
    return x <= px && px <= x + width && y <= py && py <= y + height;
}

bool WithinReach(int64_t w, int64_t h, int64_t x, int64_t y, int64_t r) {
    // With w = 4 and r = 2, x from -2 to 5 is accepted.
    return !(x < -r || x > w - 1 + r || y < -r || y > h - 1 + r);
}

TAlphaPlane AlphaPlaneOf(const platform::RgbaImage& image, platform::GpuTextureFormat format) {
    // One alpha byte for each four-byte pixel, whose byte 3 is its alpha.
    TAlphaPlane plane{image.width, image.height, std::vector<uint8_t>(image.pixels.size() / 4)};
    const bool fourBits = format == platform::GpuTextureFormat::A4R4G4B4;
    for (size_t i = 0; i < plane.Alpha.size(); ++i) {
        const uint8_t alpha = image.pixels[i * 4 + 3];
        // In the four-bit format the level is scaled by 17, so level 15 becomes 255 and it
        // compares on the eight-bit scale of the threshold.
        plane.Alpha[i] = fourBits ? uint8_t(platform::FourBitLevel(alpha) * 17) : alpha;
    }
    return plane;
}

bool AlphaAboveNear(const TAlphaPlane& texture, const TRect& picture, int64_t x, int64_t y, int64_t r,
                    int64_t threshold) {
    const int64_t w = int64_t(picture.Right) - picture.Left, h = int64_t(picture.Bottom) - picture.Top;
    // Clamps the square of side 2r + 1 to the picture's columns and rows; x = 1, r = 3, w = 10
    // gives columns 0 to 4.
    const int64_t firstColumn = std::max<int64_t>(x - r, 0), lastColumn = std::min(x + r, w - 1);
    const int64_t firstRow = std::max<int64_t>(y - r, 0), lastRow = std::min(y + r, h - 1);
    if (firstColumn > lastColumn || firstRow > lastRow) return true;
    // Whether any texel of the square is above the threshold, row by row through the contiguous alpha of
    // each row, only the texels inside the texture.
    const int64_t left = std::max<int64_t>(picture.Left + firstColumn, 0);
    const int64_t right = std::min<int64_t>(picture.Left + lastColumn, int64_t(texture.Width) - 1);
    const int64_t top = std::max<int64_t>(picture.Top + firstRow, 0);
    const int64_t bottom = std::min<int64_t>(picture.Top + lastRow, int64_t(texture.Height) - 1);
    // When the square lies wholly outside the texture across, left exceeds right, no row is
    // scanned and the answer is false.
    for (int64_t row = top; row <= bottom && left <= right; ++row) {
        // Rows lie Width bytes apart, so a row starts at row * Width.
        const uint8_t* texels = texture.Alpha.data() + size_t(row * texture.Width);
        if (std::any_of(texels + left, texels + right + 1, [&](uint8_t alpha) { return alpha > threshold; }))
            return true;
    }
    return false;
}
