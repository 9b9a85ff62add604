/*
 * Checks how LogicalDpi chooses a DPI: a positive numeric Xft.dpi line in the resource text wins,
 * then the desktop scale times 96, then 96.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/window/GameWindow.h"

namespace {

TEST(LogicalDpi, XftDpiThenTheDesktopScaleThen96) {
    struct Case {
        const char* resources;
        const char* scale;
        int dpi;
    };
    // For example, 144.4 gives 144, scale 2 gives 192 and 1.25 gives 120, while "large", 0, -120,
    // "abc" and Xft.dpix all fall through.
    const Case cases[] = {
        {"", "", 96},
        {"Xft.dpi:\t120\n", "", 120},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144.4\nXft.hinting:\t1\n", "", 144},
        {"Xft.dpi:\t96", "2", 96},
        {"Xcursor.size:\t24\n", "2", 192},
        {"", "1.25", 120},
        {"Xft.dpi:\tlarge\n", "", 96},
        {"Xft.dpi:\t0\n", "", 96},
        {"Xft.dpi:\t-120\n", "abc", 96},
        {"Xft.dpix:\t120\n", "", 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::LogicalDpi(c.resources, c.scale), c.dpi) << c.resources << " / " << c.scale;
}

} // namespace
