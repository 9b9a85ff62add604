/*
 * Checks scripted DrawText and OutTextXY, once per runtime, by sampling a full-block glyph in the
 * back buffer and reading the request kept in form.FrameTexts. It covers the colour byte order,
 * the white and opaque default, alpha, and that groups and clip rectangles leave text alone.
 */
#include "ScriptDrawTestSupport.h"

namespace {

class ScriptTextTest : public ScriptDrawTest {
protected:
    // The colour in the middle of the block glyph drawn at (10, 20).
    Rgb BlockColour() { return Pixel(15, 30); }
};

// U+2588 FULL BLOCK, a glyph that covers its cell.
const char* const Block = "'\\226\\150\\136'";

// The same number 0x0000FF reads as red for text but tints a picture blue, and FrameTexts stores
// its red as 1.
TEST_P(ScriptTextTest, TextColoursReadRedFromTheLowestByte) {
    Run(std::string("DrawText(") + Block + ", 10, 20, 0x0000FF)");
    EXPECT_EQ(BlockColour(), (Rgb{255, 0, 0}));
    ASSERT_EQ(form.FrameTexts.size(), 1u);
    EXPECT_EQ(form.FrameTexts[0].X, 10);
    EXPECT_DOUBLE_EQ(form.FrameTexts[0].Red, 1);
    // The same number tints a picture blue.
    Run("DrawPicture('src', 'pic.png', 'color', 0x0000FF, 'x', 100)");
    EXPECT_EQ(Pixel(110, 10), (Rgb{0, 0, 255}));
}

TEST_P(ScriptTextTest, TextIsWhiteAndOpaqueByDefaultAndTakesAnAlpha) {
    Run(std::string("DrawText(") + Block + ", 10, 20)");
    EXPECT_EQ(BlockColour(), (Rgb{255, 255, 255}));
    BeginFrame();
    Run(std::string("DrawText(") + Block + ", 10, 20, 0x00FF00, 128)");
    // Green at alpha 128 over the black background gives about 128, allowed off by one for
    // rounding.
    EXPECT_NEAR(BlockColour().g, 128, 1);
    EXPECT_EQ(BlockColour().r, 0);
    // Only the frame's last request is kept.
    Run(std::string("DrawText('a', 1, 2) DrawText('b', 3, 4)"));
    ASSERT_EQ(form.FrameTexts.size(), 1u);
    EXPECT_EQ(form.FrameTexts[0].Text, "b");
}

// The group's offset, scale and alpha 0.5, and the clip rectangle far from (15, 30), would all
// change the sample if they applied to text.
TEST_P(ScriptTextTest, TextIsNeitherMovedNorCutByGroupsAndClipRectangles) {
    Run(std::string("GroupBegin('g', 100, 100, 2, 2, 0.5) ClipRectBegin('c', 200, 150, 300, 190) DrawText(") +
        Block + ", 10, 20, 0xFFFFFF, 255)");
    EXPECT_EQ(BlockColour(), (Rgb{255, 255, 255}));
}

TEST_P(ScriptTextTest, OutTextXYDrawsOpaqueWhiteAtTheOriginByDefault) {
    Run(std::string("OutTextXY(") + Block + ")");
    EXPECT_EQ(Pixel(5, 10), (Rgb{255, 255, 255}));
    // Missing, nil and non-finite arguments must not make Run fail.
    Run("OutTextXY() OutTextXY(nil, 0/0, 1/0) DrawText() DrawText('x', 1e300, -1e300, 0/0, 1/0)");
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptTextTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);

} // namespace
