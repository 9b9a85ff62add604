#include "render/PictureQueries.h"

#include <algorithm>

bool InsideRectangle(int64_t px, int64_t py, int64_t x, int64_t y, int64_t width, int64_t height) {
    return x <= px && px <= x + width && y <= py && py <= y + height;
}

bool WithinReach(int64_t w, int64_t h, int64_t x, int64_t y, int64_t r) {
    return !(x < -r || x > w - 1 + r || y < -r || y > h - 1 + r);
}

bool AlphaAboveNear(const platform::RgbaImage& texture, const TRect& picture, int64_t x, int64_t y, int64_t r,
                    int64_t threshold) {
    const int64_t w = int64_t(picture.Right) - picture.Left, h = int64_t(picture.Bottom) - picture.Top;
    const int64_t firstColumn = std::max<int64_t>(x - r, 0), lastColumn = std::min(x + r, w - 1);
    const int64_t firstRow = std::max<int64_t>(y - r, 0), lastRow = std::min(y + r, h - 1);
    if (firstColumn > lastColumn || firstRow > lastRow) return true;
    for (int64_t i = firstColumn; i <= lastColumn; ++i) {
        const int64_t column = picture.Left + i;
        if (column < 0 || column >= texture.width) continue;
        for (int64_t j = firstRow; j <= lastRow; ++j) {
            const int64_t row = picture.Top + j;
            if (row < 0 || row >= texture.height) continue;
            if (texture.pixels[size_t(row * texture.width + column) * 4 + 3] > threshold) return true;
        }
    }
    return false;
}
