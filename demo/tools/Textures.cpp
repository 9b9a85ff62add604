/*
 * Paints the three texture atlases. Helpers draw each picture at a fixed pixel offset from Circle,
 * Polygon and RoundedRect shapes, each filled with a flat colour or with a colour that depends on
 * position. Within a picture later paints blend over earlier ones, so the order of the calls
 * decides what covers what. The font atlas outlines each glyph by its distance from the nearest
 * dot, so glyphs read on any background.
 */
#include "Textures.h"

#include <algorithm>
#include <cmath>

#include "PixelFont.h"

namespace demo {

namespace {

Rgba Shade(const Rgba& colour, double light) {
    // Only RGB is scaled and alpha is kept; a light of 1 leaves the colour unchanged.
    return {colour.r * light, colour.g * light, colour.b * light, colour.a};
}

Point At(double x, double y, double size, double px, double py) {
    // Maps a point on a 48-unit design grid into the square of side size at (x, y). For size 150,
    // (24, 44) becomes (x + 75, y + 137.5).
    return {x + px * size / 48, y + py * size / 48};
}

// A soft white spot whose opacity falls off with the square of the distance: the additive glow.
void PaintGlow(Image& image, double cx, double cy, double radius) {
    // The box is widened by one pixel on the right and bottom so the circle's far edge is covered.
    // The opacity (1 - d)² falls to 0.25 halfway out.
    image.Paint(int(cx - radius), int(cy - radius), int(cx + radius) + 1, int(cy + radius) + 1,
                Circle({cx, cy}, radius), [=](double x, double y) {
                    double d = std::hypot(x - cx, y - cy) / radius;
                    return Hex(0xFFFFFF, std::pow(std::max(0.0, 1 - d), 2));
                });
}

// A four-pointed sparkle.
void PaintStar(Image& image, double cx, double cy, double radius) {
    PaintGlow(image, cx, cy, radius * 0.6);
    // w is the half-width of the star's waist. The eight corners alternate between tips at radius
    // and waist points at (±w, ±w).
    double w = radius * 0.22;
    image.Paint(int(cx - radius), int(cy - radius), int(cx + radius) + 1, int(cy + radius) + 1,
                Polygon({{cx, cy - radius},
                         {cx + w, cy - w},
                         {cx + radius, cy},
                         {cx + w, cy + w},
                         {cx, cy + radius},
                         {cx - w, cy + w},
                         {cx - radius, cy},
                         {cx - w, cy - w}}),
                Hex(0xFFFFFF));
}

void PaintBomb(Image& image, double x, double y) {
    // The fuse is painted before the body, so the body covers its lower end.
    image.Paint(int(x) + 20, int(y) + 2, int(x) + 34, int(y) + 18,
                Polygon({{x + 24, y + 14}, {x + 30, y + 6}, {x + 33, y + 8}, {x + 27, y + 16}}),
                Hex(0x8A6A3A));
    image.Paint(int(x), int(y), int(x) + 48, int(y) + 48, Circle({x + 22, y + 29}, 17),
                [=](double px, double py) {
                    // The gradient is centred up and left of the body's centre and darkens over 30
                    // px, which gives the body a lit side.
                    double d = std::hypot(px - (x + 16), py - (y + 22)) / 30;
                    return Mix(Hex(0x5A5A70), Hex(0x101018), std::min(1.0, d));
                });
    image.Paint(int(x), int(y), int(x) + 48, int(y) + 48, Circle({x + 15, y + 22}, 4), Hex(0xFFFFFF, 0.55));
    // A glow and then a yellow spark sit at the fuse's tip.
    PaintGlow(image, x + 33, y + 7, 8);
    image.Paint(int(x) + 28, int(y), int(x) + 40, int(y) + 14, Circle({x + 33, y + 7}, 3), Hex(0xFFD040));
}

void PaintHeart(Image& image, double x, double y) {
    Shape heart = [=](double px, double py) {
        // The heart is the union of two circles and a triangle.
        return Circle({x + 10, y + 11}, 7)(px, py) || Circle({x + 22, y + 11}, 7)(px, py) ||
               Polygon({{x + 3.5, y + 13}, {x + 28.5, y + 13}, {x + 16, y + 28}})(px, py);
    };
    image.Paint(int(x), int(y), int(x) + 32, int(y) + 32, heart, [=](double, double py) {
        // The gradient is clamped to run from y + 4 to y + 28.
        return Mix(Hex(0xFF6070), Hex(0xC01030), std::clamp((py - y - 4) / 24, 0.0, 1.0));
    });
    image.Paint(int(x), int(y), int(x) + 32, int(y) + 32, Circle({x + 9, y + 9}, 2.5), Hex(0xFFFFFF, 0.7));
}

// The game's own mouse pointer, drawn when the custom cursor setting is on; its tip is the picture's corner.
void PaintCursor(Image& image, double x, double y) {
    std::vector<Point> arrow = {{x + 1, y + 1},   {x + 1, y + 24},  {x + 7, y + 18}, {x + 11, y + 27},
                                {x + 15, y + 25}, {x + 11, y + 17}, {x + 19, y + 17}};
    image.Paint(int(x), int(y), int(x) + 32, int(y) + 32, Polygon(arrow), Hex(0x101010));
    // The inner arrow is smaller than the dark outline painted before it, so a dark border remains
    // around it.
    std::vector<Point> inner = {{x + 3, y + 5},       {x + 3, y + 19.5}, {x + 7.5, y + 15},
                                {x + 11.8, y + 24.5}, {x + 13, y + 24},  {x + 8.8, y + 14.8},
                                {x + 14.5, y + 14.8}};
    image.Paint(int(x), int(y), int(x) + 32, int(y) + 32, Polygon(inner), [=](double, double py) {
        return Mix(Hex(0xFFFFFF), Hex(0xFFE080), std::clamp((py - y) / 24, 0.0, 1.0));
    });
}

void PaintBasket(Image& image, double x, double y) {
    std::vector<Point> bowl = {{x + 6, y + 12}, {x + 122, y + 12}, {x + 108, y + 46}, {x + 20, y + 46}};
    image.Paint(int(x), int(y), int(x) + 128, int(y) + 48, Polygon(bowl), [=](double px, double py) {
        // The weave is a product of sines across x and y that moves the shade by ±0.35 around 0.5.
        // A term that grows with depth darkens the bowl towards its bottom.
        double weave = std::sin((px - x) * 0.45) * std::sin((py - y) * 0.8);
        return Mix(Hex(0xB07A38), Hex(0x6A4418), 0.5 + 0.35 * weave + 0.25 * (py - y - 12) / 34);
    });
    // The rim is painted after the bowl and covers its top edge, with the bowl starting at y + 12
    // and the rim spanning y + 6 to y + 16.
    image.Paint(int(x), int(y), int(x) + 128, int(y) + 48, RoundedRect(x + 2, y + 6, x + 126, y + 16, 5),
                [=](double, double py) { return Mix(Hex(0xE0B070), Hex(0x8A5A20), (py - y - 6) / 10); });
}

} // namespace

void PaintGem(Image& image, double x, double y, double size, const Rgba& colour) {
    auto p = [&](double px, double py) { return At(x, y, size, px, py); };
    // On the 48-unit grid the girdle runs from 4 to 44 at row 17, the table from 19 to 29, and the
    // point is at (24, 44).
    Point left = p(4, 17), topLeft = p(14, 5), topRight = p(34, 5), right = p(44, 17), bottom = p(24, 44);
    Point tableLeft = p(19, 17), tableRight = p(29, 17);
    struct Facet {
        std::vector<Point> corners;
        double light;
    };
    // Six facets, each a shade of the colour: the table is brightest and the lower right facet
    // darkest.
    const Facet facets[] = {
        {{topLeft, topRight, tableRight, tableLeft}, 1.0},
        {{left, topLeft, tableLeft}, 0.8},
        {{topRight, right, tableRight}, 0.62},
        {{left, tableLeft, bottom}, 0.72},
        {{tableLeft, tableRight, bottom}, 0.9},
        {{tableRight, right, bottom}, 0.5},
    };
    // The box runs from the floor of the corner to the ceiling of the far edge plus one, so partly
    // covered edge pixels are included.
    int x0 = int(x), y0 = int(y), x1 = int(std::ceil(x + size)) + 1, y1 = int(std::ceil(y + size)) + 1;
    for (const Facet& facet : facets)
        image.Paint(x0, y0, x1, y1, Polygon(facet.corners), Shade(colour, facet.light));
    Point glint = p(17, 9);
    // The glint's radius is size / 24, which is 2 px for a 48 px gem.
    image.Paint(x0, y0, x1, y1, Circle(glint, size / 24), Hex(0xFFFFFF, 0.9));
}

Image MakeSprites() {
    Image atlas(256, 256);
    // The gem is painted from white, so its facets come out in greys.
    PaintGem(atlas, 0, 0, 48, Hex(0xFFFFFF));
    PaintBomb(atlas, 48, 0);
    PaintHeart(atlas, 96, 0);
    // The star's box spans x 129..159, between the heart and the cursor.
    PaintStar(atlas, 144, 16, 15);
    PaintCursor(atlas, 160, 0);
    PaintBasket(atlas, 0, 64);
    // The glow fills x 128..192 and y 64..128.
    PaintGlow(atlas, 160, 96, 32);
    return atlas;
}

Image MakeInterface() {
    Image atlas(256, 256);
    // Each button gets an edge colour, then a gradient inset by 3 px, then a faint highlight over
    // its upper part.
    auto button = [&](int top, unsigned light, unsigned dark, unsigned edge) {
        atlas.Paint(0, top, 192, top + 48, RoundedRect(1, top + 1, 191, top + 47, 14), Hex(edge));
        atlas.Paint(0, top, 192, top + 48, RoundedRect(4, top + 4, 188, top + 44, 11),
                    [=](double, double y) { return Mix(Hex(light), Hex(dark), (y - top - 4) / 40); });
        atlas.Paint(0, top, 192, top + 48, RoundedRect(10, top + 7, 182, top + 20, 6), Hex(0xFFFFFF, 0.18));
    };
    button(0, 0x4A8CE8, 0x1C3C8C, 0xC8DCFF);
    button(48, 0xFFC040, 0xC86010, 0xFFF0C0);

    // The round buttons fill x 192..240 below the check boxes, which take y 0..32.
    auto round = [&](int top, unsigned light, unsigned dark) {
        atlas.Paint(192, top, 240, top + 48, Circle({216, top + 24.0}, 22), Hex(0xE8F0FF));
        atlas.Paint(192, top, 240, top + 48, Circle({216, top + 24.0}, 19),
                    [=](double, double y) { return Mix(Hex(light), Hex(dark), (y - top - 5) / 38); });
    };
    round(32, 0x4A8CE8, 0x1C3C8C);
    round(80, 0xFFC040, 0xC86010);

    auto box = [&](int left, bool checked) {
        atlas.Paint(left, 0, left + 32, 32, RoundedRect(left + 2, 2, left + 30, 30, 6), Hex(0xE8F0FF));
        atlas.Paint(left, 0, left + 32, 32, RoundedRect(left + 5, 5, left + 27, 27, 4), Hex(0x1C2C5C));
        // Only the checked box gets the green tick.
        if (checked)
            atlas.Paint(left, 0, left + 32, 32,
                        Polygon({{left + 7.0, 16},
                                 {left + 11.0, 12},
                                 {left + 15.0, 17},
                                 {left + 24.0, 6},
                                 {left + 28.0, 10},
                                 {left + 15.0, 25}}),
                        Hex(0x60E070));
    };
    box(192, false);
    box(224, true);

    // The panel fills the 128 × 128 square at y 96..224 with a border and a translucent gradient
    // inside it.
    atlas.Paint(0, 96, 128, 224, RoundedRect(1, 97, 127, 223, 24), Hex(0xA0B8F0, 0.9));
    atlas.Paint(0, 96, 128, 224, RoundedRect(4, 100, 124, 220, 21), [](double, double y) {
        return Mix(Hex(0x1C2850, 0.92), Hex(0x0C1028, 0.92), (y - 100) / 120);
    });
    return atlas;
}

Image MakeFontPicture() {
    Image atlas(512, 128);
    constexpr double Scale = 4, Edge = 1.75;
    for (int code = 32; code < 96; ++code) {
        // Sixteen cells a row; code 65 is index 33, which gives cell (32, 64).
        int cellX = (code - 32) % 16 * 32, cellY = (code - 32) / 16 * 32;
        // A glyph is 20 × 28 px at scale 4, so left 6 centres it in the 32 px cell and top 2
        // leaves 2 px above and below.
        double left = cellX + 6, top = cellY + 2;
        char c = char(code);
        // Distance from a point to the nearest dot of the glyph, each dot a square of Scale pixels.
        auto distance = [=](double x, double y) {
            // For a character with no dots, such as space, the distance stays at 1e9 and nothing
            // is painted.
            double best = 1e9;
            for (int row = 0; row < GlyphRows; ++row)
                for (int column = 0; column < GlyphColumns; ++column) {
                    if (!GlyphDot(c, column, row)) continue;
                    // The distance along x to the dot's square is zero within its column span; dy
                    // works the same way for rows.
                    double dx = std::max({left + column * Scale - x, 0.0, x - (left + (column + 1) * Scale)});
                    double dy = std::max({top + row * Scale - y, 0.0, y - (top + (row + 1) * Scale)});
                    best = std::min(best, std::hypot(dx, dy));
                }
            return best;
        };
        // First every point within 1.75 px of a dot is painted dark as the outline, then the dots
        // themselves are filled over it.
        atlas.Paint(
            cellX, cellY, cellX + 32, cellY + 32, [&](double x, double y) { return distance(x, y) <= Edge; },
            Hex(0x101020, 0.95));
        atlas.Paint(
            cellX, cellY, cellX + 32, cellY + 32, [&](double x, double y) { return distance(x, y) <= 0; },
            [=](double, double y) { return Mix(Hex(0xFFFFFF), Hex(0xB8B8C8), (y - top) / 28); });
    }
    return atlas;
}

} // namespace demo
