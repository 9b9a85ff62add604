#pragma once

#include <cstdint>
#include <string>

#include "render/GroupsAndClips.h"

// The values derived from the group table, and the operations behind GroupBegin, GroupEnd, ClipRectBegin and
// ClipRectEnd. Like the tables they are global and persist across frames.

struct tGroupContext {
    double Tx = 0, Ty = 0;
    double Sx = 1, Sy = 1;
};

// Position of the group last begun; -1 at start and whenever GroupEnd has emptied the table.
extern int32_t CurrentGroup;
// Product of the alpha factors of all groups in the table; 1 when it is empty.
extern double GroupAlpha;
// Translation and scale of the group last begun, or of the innermost group left after a GroupEnd.
extern tGroupContext GroupContext;
// The pointer in the coordinates of the innermost group, as of the last GroupBegin (the debug overlay shows
// it).
extern double GroupPointerX, GroupPointerY;

// No group: no current group, context (0, 0) (1, 1), group alpha 1, local pointer (0, 0). The tables are not
// touched.
void ResetGroupState();
// Opens the group, or gives an open group of that name the new values in its place; pointerX and pointerY are
// the pointer's game position.
void BeginGroup(const tGroup& group, double pointerX, double pointerY);
void EndGroup(const std::string& name);

// What ClipRectBegin needs of the engine: the view size, and the factors from game coordinates to back-buffer
// pixels (full screen: the screen size over the view size; windowed: 1, 1).
struct tClipLimits {
    double Width = 0, Height = 0;
    double ScaleX = 1, ScaleY = 1;
};

// Opens the clip rectangle with corners (x1, y1) and (x2, y2) in game coordinates, moved by the open groups;
// an empty or inverted rectangle changes nothing.
void BeginClipRect(const std::string& name, double x1, double y1, double x2, double y2,
                   const tClipLimits& limits);
void EndClipRect(const std::string& name);
