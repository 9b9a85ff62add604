/*
 * Turns a pointer name given by a script into a platform cursor shape. It scans a fixed table from
 * the top, and the first entry whose name matches exactly gives the shape. A name found nowhere
 * gives the arrow.
 */
#include "shell/CursorNames.h"

namespace {

struct TCursorName {
    const char* Name;
    platform::CursorShape Shape;
};

// Several names share a shape, and each name appears once, so the table's order does not change
// any result.
constexpr TCursorName CursorNames[] = {
    {"finger", platform::CursorShape::Hand},
    {"gears", platform::CursorShape::Hand},
    {"hand", platform::CursorShape::Hand},
    {"FR", platform::CursorShape::UpArrow},
    {"FL", platform::CursorShape::UpArrow},
    {"Forward", platform::CursorShape::UpArrow},
    {"Back", platform::CursorShape::UpArrow},
    {"Down", platform::CursorShape::UpArrow},
    {"L", platform::CursorShape::UpArrow},
    {"R", platform::CursorShape::UpArrow},
    {"Up", platform::CursorShape::UpArrow},
    {"lupa", platform::CursorShape::Help},
    {"cloud", platform::CursorShape::Help},
    {"memoryBack", platform::CursorShape::AppStarting},
    {"memoryReturn", platform::CursorShape::AppStarting},
};

} // namespace

platform::CursorShape CursorShapeOf(const std::string& name) {
    for (const TCursorName& entry : CursorNames)
        if (name == entry.Name) return entry.Shape;
    // For example, "Hand" or "HAND" match no entry, since "hand" is spelled in lower case, and
    // both give the arrow.
    return platform::CursorShape::Arrow;
}
