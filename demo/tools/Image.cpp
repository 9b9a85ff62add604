/*
 * Draws antialiased shapes into a floating-point RGBA image and encodes it as a PNG. Shapes are
 * predicates over real coordinates. Paint tests each pixel with 16 samples and hands the covered
 * fraction to Blend, which lays the shader's colour over the pixel with straight (not
 * premultiplied) alpha. EncodePng turns the image into 8-bit rows, filters each row, compresses
 * the rows with zlib at level 9 and wraps them in IHDR, IDAT and IEND chunks.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <zlib.h>

namespace demo {

// Each byte of a 0xRRGGBB value becomes a 0..1 channel; for example, 0xFF8000 gives r 1, g 128/255
// ≈ 0.502 and b 0.
Rgba Hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

// t is not clamped, so values outside 0..1 extrapolate past the two colours.
Rgba Mix(const Rgba& from, const Rgba& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Pixels are stored row by row at y * width + x.
Image::Image(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height) {}

// Source-over with straight alpha. Once a > 0, outA is at least a, so the division in channel is
// never by zero. For example, half coverage of opaque red over a fully transparent pixel gives a =
// 0.5, outA = 0.5 and r = 0.5 / 0.5 = 1.
void Image::Blend(int x, int y, const Rgba& colour, double coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    double a = std::clamp(colour.a * coverage, 0.0, 1.0);
    if (a <= 0) return;
    Rgba& d = pixels_[y * width_ + x];
    double outA = a + d.a * (1 - a);
    auto channel = [&](double s, double dst) { return (s * a + dst * d.a * (1 - a)) / outA; };
    d = {channel(colour.r, d.r), channel(colour.g, d.g), channel(colour.b, d.b), outA};
}

// Only the part of the half-open box [x0, x1) × [y0, y1) that lies inside the image is visited.
// The samples sit at 1/8, 3/8, 5/8 and 7/8 of each pixel, so 8 of 16 samples inside gives coverage
// 0.5. The shader is called once, at the pixel centre.
void Image::Paint(int x0, int y0, int x1, int y1, const Shape& shape, const Shader& shader) {
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++inside;
            if (inside > 0) Blend(x, y, shader(x + 0.5, y + 0.5), inside / 16.0);
        }
    }
}

void Image::Paint(int x0, int y0, int x1, int y1, const Shape& shape, const Rgba& colour) {
    Paint(x0, y0, x1, y1, shape, [&colour](double, double) { return colour; });
}

// Points on the circle count as inside.
Shape Circle(Point centre, double radius) {
    return [=](double x, double y) {
        double dx = x - centre.x, dy = y - centre.y;
        return dx * dx + dy * dy <= radius * radius;
    };
}

// Even-odd ray crossing over each edge from corner j to corner i. Horizontal edges fail the first
// test, so their zero height is never divided by.
Shape Polygon(std::vector<Point> corners) {
    return [corners = std::move(corners)](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point& a = corners[i];
            const Point& b = corners[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

// The point is clamped into the inner rectangle, and it is inside when it lies within radius of
// that clamp. radius must not exceed half the width or height, because std::clamp needs its low
// bound to be no greater than its high bound.
Shape RoundedRect(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        if (x < left || x > right || y < top || y > bottom) return false;
        double cx = std::clamp(x, left + radius, right - radius);
        double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

namespace {

void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 255));
}

// The length counts only the body, while the CRC covers the four-letter type plus the body, as PNG
// requires.
void PutChunk(std::string& out, const char* kind, const std::string& body) {
    PutBigEndian(out, uint32_t(body.size()));
    std::string tagged = std::string(kind, 4) + body;
    out += tagged;
    PutBigEndian(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(tagged.data()), uInt(tagged.size()))));
}

uint8_t ToByte(double v) {
    return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Picks whichever of a, b or c is nearest to a + b − c, preferring a and then b on ties.
uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One row filtered with each of the five PNG filters; the one with the smallest sum of absolute values wins,
// the usual rule of thumb for small files.
std::string FilterRow(const std::vector<uint8_t>& row, const std::vector<uint8_t>& above) {
    std::string best;
    long bestScore = -1;
    for (int kind = 0; kind < 5; ++kind) {
        std::string filtered(1, char(kind));
        long score = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            // a is the same channel one pixel to the left (4 bytes back), b is the byte above and
            // c is the byte above-left. Any of them outside the image is 0.
            int a = i >= 4 ? row[i - 4] : 0, b = above[i], c = i >= 4 ? above[i - 4] : 0;
            int predictor = kind == 0   ? 0
                            : kind == 1 ? a
                            : kind == 2 ? b
                            : kind == 3 ? (a + b) / 2
                                        : Paeth(a, b, c);
            uint8_t v = uint8_t(row[i] - predictor);
            filtered.push_back(char(v));
            // The byte is scored as a signed value, so 250 counts as 6.
            score += v < 128 ? v : 256 - v;
        }
        if (bestScore < 0 || score < bestScore) {
            best = std::move(filtered);
            bestScore = score;
        }
    }
    return best;
}

} // namespace

std::string EncodePng(const Image& image) {
    std::string raw;
    std::vector<uint8_t> above(size_t(image.Width()) * 4, 0), row(above.size());
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& p = image.At(x, y);
            // Fully transparent pixels are stored as transparent black, so hidden colour does not cost bytes.
            bool clear = ToByte(p.a) == 0;
            row[x * 4] = clear ? 0 : ToByte(p.r);
            row[x * 4 + 1] = clear ? 0 : ToByte(p.g);
            row[x * 4 + 2] = clear ? 0 : ToByte(p.b);
            row[x * 4 + 3] = ToByte(p.a);
        }
        raw += FilterRow(row, above);
        // The next row is filtered against this row's unfiltered bytes.
        above = row;
    }
    // compressBound gives the worst-case size. compress2 then sets size to the real compressed
    // length.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    packed.resize(size);

    std::string header;
    PutBigEndian(header, uint32_t(image.Width()));
    PutBigEndian(header, uint32_t(image.Height()));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    return png;
}

} // namespace demo
