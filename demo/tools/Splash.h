#pragma once

#include "Image.h"

namespace demo {

// The title picture shown while the game starts, drawn for one screen size: a night sky with stars, a big
// gem, the game's name and a hint of the ground.
Image MakeSplash(int width, int height);

} // namespace demo
