#pragma once

#include <functional>
#include <string>
#include <vector>

// A picture being drawn by the asset generator: straight (not premultiplied) RGBA in doubles, painted with
// "source over" blending, and written out as 8-bit RGBA PNG.
namespace demo {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// A colour from 0xRRGGBB and an opacity.
Rgba Hex(unsigned rgb, double alpha = 1.0);
Rgba Mix(const Rgba& from, const Rgba& to, double t);

struct Point {
    double x, y;
};

// Whether a point (in pixels, sub-pixel precision) lies inside a shape.
using Shape = std::function<bool(double x, double y)>;
// The colour a shape is painted with at a point.
using Shader = std::function<Rgba(double x, double y)>;

class Image {
public:
    Image(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Rgba& At(int x, int y) const { return pixels_[y * width_ + x]; }

    // Blends a colour over pixel (x, y) with the given coverage (0..1); pixels outside the image are skipped.
    void Blend(int x, int y, const Rgba& colour, double coverage = 1.0);
    // Paints a shape inside the box [x0, x1) × [y0, y1), each pixel covered by the share of its 4 × 4 samples
    // that fall inside the shape, so edges are smooth.
    void Paint(int x0, int y0, int x1, int y1, const Shape& shape, const Shader& shader);
    void Paint(int x0, int y0, int x1, int y1, const Shape& shape, const Rgba& colour);

private:
    int width_, height_;
    std::vector<Rgba> pixels_;
};

// Shapes used by the pictures.
Shape Circle(Point centre, double radius);
Shape Polygon(std::vector<Point> corners);
Shape RoundedRect(double left, double top, double right, double bottom, double radius);

// The image as a PNG file: 8-bit RGBA, no interlace, no time or text chunks, so equal images give equal
// files.
std::string EncodePng(const Image& image);

} // namespace demo
