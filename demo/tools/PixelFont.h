#pragma once

#include <string_view>

#include "Image.h"

// The demo's lettering: a 5 × 7 dot font for the characters 32 (space) to 95 (underscore), that is digits,
// capitals and punctuation. Each dot is drawn as a square of `scale` pixels.
namespace demo {

constexpr int GlyphColumns = 5;
constexpr int GlyphRows = 7;

// Whether dot (column, row) of the character is set; characters outside 32..95 have no dots.
bool GlyphDot(char c, int column, int row);

// Paints the dots of a text (capitals) with its top-left corner at (x, y); one column of dots between
// letters.
void PaintText(Image& image, std::string_view text, double x, double y, double scale, const Shader& shader);
double TextWidth(std::string_view text, double scale);

} // namespace demo
