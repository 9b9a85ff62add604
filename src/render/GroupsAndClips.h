#pragma once

#include <string>
#include <vector>

// The open groups and clip rectangles. Every picture, line and triangle drawn while they are open is
// transformed by the groups (innermost first) and cut to the innermost clip rectangle's effective rectangle.
// Both tables are global and persist across frames.

struct tGroup {
    std::string Name;
    // Translation, applied after the scale.
    double Tx = 0, Ty = 0;
    double Sx = 1, Sy = 1;
    // Multiplies the alpha of everything drawn inside.
    double AlphaFactor = 1;
    // Pivot of the scale for lines and rectangles; -1, -1 means none.
    double Px = -1, Py = -1;
};

struct tDoubleRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct tClipRect {
    std::string Name;
    // This entry's rectangle in back-buffer pixels, clamped to the back buffer.
    tDoubleRect Own;
    // The corners as the script gave them: x1, y1, x2, y2.
    tDoubleRect Arguments;
    // The intersection of Own with the effective rectangle of the entry before it.
    tDoubleRect Effective;
};

// Outermost first, innermost last.
extern std::vector<tGroup> Groups;
extern std::vector<tClipRect> ClipRects;
