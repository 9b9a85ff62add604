/*
 * Checks that CursorShapeOf maps the cursor names used by scripts to platform cursor shapes by
 * exact, case-sensitive comparison. Several names can share one shape, and any name not listed,
 * including the empty one, gives Arrow.
 */
#include "shell/CursorNames.h"

#include <gtest/gtest.h>

namespace {

using platform::CursorShape;

TEST(CursorNames, NamesAreComparedExactly) {
    struct Case {
        const char* name;
        CursorShape shape;
    };
    // "Hand" and "up" differ from the listed "hand" and "Up" only in case, and both fall back to
    // Arrow.
    const Case cases[] = {
        {"finger", CursorShape::Hand},
        {"gears", CursorShape::Hand},
        {"hand", CursorShape::Hand},
        {"Hand", CursorShape::Arrow},
        {"FR", CursorShape::UpArrow},
        {"FL", CursorShape::UpArrow},
        {"Forward", CursorShape::UpArrow},
        {"Back", CursorShape::UpArrow},
        {"Down", CursorShape::UpArrow},
        {"L", CursorShape::UpArrow},
        {"R", CursorShape::UpArrow},
        {"Up", CursorShape::UpArrow},
        {"up", CursorShape::Arrow},
        {"lupa", CursorShape::Help},
        {"cloud", CursorShape::Help},
        {"memoryBack", CursorShape::AppStarting},
        {"memoryReturn", CursorShape::AppStarting},
        {"", CursorShape::Arrow},
        {"arrow", CursorShape::Arrow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorShapeOf(c.name), c.shape) << c.name;
}

} // namespace
