/*
 * Paints the title picture back to front: a sky gradient, then stars from a fixed seed, a wavy
 * ground, a gem, the title over its shadow and a subtitle. Each layer blends over the ones before
 * it. Sizes follow the height through unit, so the layout keeps its proportions at any screen
 * size.
 */
#include "Splash.h"

#include <cmath>

#include "PixelFont.h"
#include "Textures.h"
#include "foundation/Random.h"

namespace demo {

Image MakeSplash(int width, int height) {
    Image image(width, height);
    double h = height;
    // The shape is true everywhere, so every pixel gets the gradient from the top colour at y = 0
    // to the bottom colour at y = h.
    image.Paint(
        0, 0, width, height, [](double, double) { return true; },
        [h](double, double y) { return Mix(Hex(0x0A0E2A), Hex(0x3A1C5A), y / h); });

    // The same sky on every run: the generator's own seed, not the clock.
    Random::SetState(20261213);
    for (int i = 0; i < 90; ++i) {
        // Stars lie only in the top two thirds. Each is painted in a 7 × 7 box around its centre.
        double x = Random::Below(uint32_t(width)), y = Random::Below(uint32_t(height * 2 / 3));
        double radius = 0.6 + Random::Below(14) / 10.0;
        image.Paint(int(x - 3), int(y - 3), int(x + 4), int(y + 4), Circle({x, y}, radius),
                    Hex(0xFFFFFF, 0.5 + Random::Below(50) / 100.0));
    }

    double ground = h * 0.82;
    image.Paint(
        0, int(ground) - 40, width, height,
        [=](double x, double y) { return y > ground - 18 * std::sin(x / width * 3.14159 * 3) - 10; },
        [=](double, double y) {
            return Mix(Hex(0x1C3A2A), Hex(0x0A1A12), (y - ground + 30) / (h - ground + 30));
        });

    // Sizes are taken from a 600-pixel-tall layout; at a height of 1200 the gem is 300 px.
    double unit = h / 600;
    double gem = 150 * unit;
    PaintGem(image, (width - gem) / 2, h * 0.16, gem, Hex(0x40E0F0));

    const char* title = "GEM CATCHER";
    double scale = 9 * unit;
    double titleX = (width - TextWidth(title, scale)) / 2, titleY = h * 0.52;
    // The shadow is painted first, half a dot right and down, so the title painted over it keeps a
    // dark edge.
    PaintText(image, title, titleX + scale * 0.5, titleY + scale * 0.5, scale,
              [](double, double) { return Hex(0x000000, 0.6); });
    PaintText(image, title, titleX, titleY, scale, [=](double, double y) {
        return Mix(Hex(0xFFF0A0), Hex(0xFF9020), (y - titleY) / (7 * scale));
    });

    const char* subtitle = "A GAME FOR BRIM";
    double small = 3 * unit;
    // The subtitle's top lies 9 dot heights below the title's top, which leaves two dots of space
    // under the 7-row letters.
    PaintText(image, subtitle, (width - TextWidth(subtitle, small)) / 2, titleY + 9 * scale, small,
              [](double, double) { return Hex(0xC8D0FF); });
    return image;
}

} // namespace demo
