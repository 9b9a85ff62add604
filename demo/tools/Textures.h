#pragma once

#include "Image.h"

// The demo's texture atlases. Where each picture lies in its atlas is written in the Textures section of
// demo/data/AllLua.lua; the two must agree.
namespace demo {

// sprites.png, 256 × 256: gem, bomb, heart, star, cursor, basket, glow.
Image MakeSprites();
// interface.png, 256 × 256: buttons, small round buttons, check boxes, panel.
Image MakeInterface();
// font.png, 512 × 128: characters 32 to 95 in cells of 32 × 32, sixteen to a row.
Image MakeFontPicture();

// A faceted gem in shades of the colour, fitting a square of the given size at (x, y).
void PaintGem(Image& image, double x, double y, double size, const Rgba& colour);

} // namespace demo
