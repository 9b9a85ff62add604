/*
 * Checks the helpers behind splash loading. SplashFileMask builds a mask of the form *WxH.* from
 * the full-screen size, or from the window size when full screen is off. MatchesFileMask tests a
 * name against such a mask, and IsSplashPictureName tells picture names from other names. Together
 * the cases fix which sizes have pictures of their own and how every other size falls back to one
 * of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/SplashMask.h"

namespace {

// In full screen the window size passed here (640 × 480) never shows in a result. The full-screen
// size is tried as an exact pair, then by its aspect ratio, and 1024 × 768 takes the rest, zero
// sizes included. For example, 1920 / 1080 ≈ 1.78 is close to 1366 / 768 ≈ 1.78, so 1920 × 1080
// gets 1366 × 768.
TEST(SplashMaskTest, FullScreenTakesExactPairsThenAspectRatios) {
    struct Case {
        int width, height;
        const char* mask;
    };
    const Case cases[] = {
        {1366, 768, "*1366x768.*"},
        {1280, 800, "*1280x800.*"},
        {1024, 768, "*1024x768.*"},
        {1280, 1024, "*1024x768.*"}, // an exact pair, but 1280 × 1024 has no pictures of its own
        {1920, 1080, "*1366x768.*"},
        {1440, 900, "*1280x800.*"},
        {1600, 1200, "*1024x768.*"}, // within 0.1 of 4:3 and of 5:4; 5:4 comes later and turns into 4:3
        {800, 600, "*1024x768.*"},
        {2560, 1080, "*1024x768.*"}, // 21:9 matches nothing
        {1680, 1050, "*1280x800.*"},
        {1360, 768, "*1366x768.*"},
        {0, 0, "*1024x768.*"},
        {1024, 0, "*1024x768.*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashFileMask(true, c.width, c.height, 640, 480), c.mask) << c.width << "x" << c.height;
}

TEST(SplashMaskTest, WindowModeTakesTheWindowSize) {
    // In window mode the full-screen size is ignored. 800 × 600 gets a mask of its own, which no
    // full-screen case ever gives.
    EXPECT_EQ(SplashFileMask(false, 1920, 1080, 1024, 768), "*1024x768.*");
    EXPECT_EQ(SplashFileMask(false, 1920, 1080, 800, 600), "*800x600.*");
    EXPECT_EQ(SplashFileMask(false, 1920, 1080, 1280, 1024), "*1024x768.*");
}

// Case is ignored, * takes any run of characters including none, and ? takes exactly one. A dot
// must follow 768, so "Back1024x768png" and "Back1024x7680.png" both fail.
TEST(SplashMaskTest, MatchesFileNamesAsTheWindowsListingDoes) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"Back1024x768.png", "*1024x768.*", true},
        {"back1024X768.PNG", "*1024x768.*", true},
        {"1024x768.jpg", "*1024x768.*", true},
        {"Back1024x768.png.bak", "*1024x768.*", true},
        {"Back1024x768png", "*1024x768.*", false},
        {"Back800x600.png", "*1024x768.*", false},
        {"Back1024x7680.png", "*1024x768.*", false},
        {"a1024x768.1024x768.x", "*1024x768.*", true},
        {"abc", "a?c", true},
        {"abbc", "a?c", false},
        {"", "*", true},
        {"", "*1024x768.*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

// A name counts when it holds png or jpg in any case, even before a further extension. The name
// "jpeg" does not contain "jpg".
TEST(SplashMaskTest, PicturesAreNamesWithPngOrJpgAnywhere) {
    EXPECT_TRUE(IsSplashPictureName("Back1024x768.png"));
    EXPECT_TRUE(IsSplashPictureName("Back1024x768.JPG"));
    EXPECT_TRUE(IsSplashPictureName("Back1024x768.png.bak"));
    EXPECT_FALSE(IsSplashPictureName("Back1024x768.bmp"));
    EXPECT_FALSE(IsSplashPictureName("Back1024x768.jpeg"));
}

} // namespace
