/*
 * Checks, once per script runtime, how scripted GroupBegin/GroupEnd and ClipRectBegin/ClipRectEnd
 * change what later drawing calls put in the back buffer, and what they leave in the shared tables
 * Groups, CurrentGroup, GroupContext, GroupAlpha and ClipRects. Each test runs Lua text through
 * Run and then either reads pixels from Frame or Pixel, or inspects those tables directly. Groups
 * and clip rectangles stay open after a script ends, so several Run calls in one test build on
 * each other. ClipRectScalingTest has no fixture, so it calls BeginClipRect itself and clears the
 * tables before and after.
 */
#include "ScriptDrawTestSupport.h"

namespace {

// Parametrised by runtime through the INSTANTIATE_TEST_SUITE_P at the end of the file.
class ScriptGroupsTest : public ScriptDrawTest {
protected:
    // Draws a white rectangle over the whole back buffer through the open groups and clip rectangles.
    void FillScreen() { Run("DrawLine(-1000, -1000, 5000, 5000, 0xFFFFFF, 255, true)"); }
};

TEST_P(ScriptGroupsTest, AGroupTranslatesWhatIsDrawnInside) {
    Run("GroupBegin('board', 100, 50) DrawPicture('src', 'pic.png', 'x', 10, 'y', 10)");
    // The 16 × 16 picture's corner lands at (110, 60): it covers the pixels 111 .. 125 and 61 .. 75.
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 110, 70), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 111, 61), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 125, 75), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 126, 75), (Rgb{0, 0, 0}));
    // No GroupEnd ran, so the single open group is still current at index 0.
    EXPECT_EQ(CurrentGroup, 0);
}

TEST_P(ScriptGroupsTest, NestedGroupsApplyTheInnermostFirst) {
    // Outer scale 2 at (100, 0), inner translation (10, 0): the picture at (0, 0) lands at (120, 0), 32 wide.
    Run("GroupBegin('outer', 100, 0, 2, 2) GroupBegin('inner', 10, 0) DrawPicture('src', 'pic.png')");
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 119, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 124, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 148, 28), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 153, 28), (Rgb{0, 0, 0}));
    // GroupContext holds the innermost group's own values, Tx 10 and Sx 1, not the composed
    // transform with the outer scale of 2.
    EXPECT_EQ(CurrentGroup, 1);
    EXPECT_DOUBLE_EQ(GroupContext.Tx, 10);
    EXPECT_DOUBLE_EQ(GroupContext.Sx, 1);
}

TEST_P(ScriptGroupsTest, GroupAlphaIsTheProductOfTheOpenGroups) {
    Run("GroupBegin('a', 0, 0, 1, 1, 0.5) GroupBegin('b', 0, 0, 1, 1, 0.5)");
    EXPECT_DOUBLE_EQ(GroupAlpha, 0.25);
    Run("GroupEnd('b')");
    EXPECT_DOUBLE_EQ(GroupAlpha, 0.5);
    // 255 × 0.5 = 127.5 rounds to the even 128.
    Run("DrawPicture('src', 'pic.png', 'x', 100, 'y', 100)");
    // With no group open, an unclipped black background blended with a white picture at alpha 0.5
    // gives the mid grey.
    EXPECT_EQ(Pixel(110, 110), (Rgb{128, 128, 128}));
    Run("GroupEnd('a')");
    EXPECT_DOUBLE_EQ(GroupAlpha, 1);
    // With every group ended, CurrentGroup falls back to -1 and GroupContext to the identity
    // scale.
    EXPECT_EQ(CurrentGroup, -1);
    EXPECT_DOUBLE_EQ(GroupContext.Sx, 1);
}

// The arguments after the name are Tx, Ty, Sx, Sy, alpha, Px and Py, so the second 'a' replaces
// its values in place at index 0 and becomes current. GroupAlpha is 0.5 × b's default 1.
TEST_P(ScriptGroupsTest, BeginningAnOpenGroupKeepsItsPlaceWithNewValues) {
    Run("GroupBegin('a', 1, 2) GroupBegin('b', 3, 4) GroupBegin('a', 5, 6, 2, 3, 0.5, 7, 8)");
    ASSERT_EQ(Groups.size(), 2u);
    EXPECT_EQ(Groups[0].Name, "a");
    EXPECT_DOUBLE_EQ(Groups[0].Tx, 5);
    EXPECT_DOUBLE_EQ(Groups[0].Sy, 3);
    EXPECT_DOUBLE_EQ(Groups[0].Px, 7);
    EXPECT_DOUBLE_EQ(Groups[0].Py, 8);
    EXPECT_EQ(CurrentGroup, 0);
    EXPECT_DOUBLE_EQ(GroupContext.Sx, 2);
    EXPECT_DOUBLE_EQ(GroupAlpha, 0.5);
}

// Ending 'outer' removes only that entry: 'inner' moves to index 0 and stays current.
TEST_P(ScriptGroupsTest, EndingTheOuterGroupLeavesTheInnerOpen) {
    Run("GroupBegin('outer', 1, 1) GroupBegin('inner', 2, 2) GroupEnd('outer')");
    ASSERT_EQ(Groups.size(), 1u);
    EXPECT_EQ(Groups[0].Name, "inner");
    EXPECT_EQ(CurrentGroup, 0);
    // A name that is not open changes nothing in the table.
    Run("GroupEnd('nothing')");
    EXPECT_EQ(Groups.size(), 1u);
    // The second GroupEnd('inner') finds nothing to end and must not fail.
    Run("GroupEnd('inner') GroupEnd('inner')");
    EXPECT_TRUE(Groups.empty());
    EXPECT_EQ(CurrentGroup, -1);
}

// The pointer is mapped back through the group: (150 − 100) / 2 = 25 and (70 − 50) / 4 = 5.
TEST_P(ScriptGroupsTest, ThePointerIsGivenInTheInnermostGroup) {
    form.LastPointerX = 150;
    form.LastPointerY = 70;
    Run("GroupBegin('g', 100, 50, 2, 4)");
    EXPECT_DOUBLE_EQ(GroupPointerX, 25);
    EXPECT_DOUBLE_EQ(GroupPointerY, 5);
}

// a (0, 0, 100, 100) meets b (50, 50, 200, 150) in (50, 50, 100, 100). The pixel checks show that
// left and top are inside while right and bottom are not.
TEST_P(ScriptGroupsTest, ClipRectanglesIntersectAndEnd) {
    Run("ClipRectBegin('a', 0, 0, 100, 100) ClipRectBegin('b', 50, 50, 200, 150)");
    ASSERT_EQ(ClipRects.size(), 2u);
    EXPECT_DOUBLE_EQ(ClipRects[1].Effective.Left, 50);
    EXPECT_DOUBLE_EQ(ClipRects[1].Effective.Right, 100);
    FillScreen();
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 49, 60), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 50, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 99, 99), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 100, 60), (Rgb{0, 0, 0}));
    // Ending the outer one leaves the inner one's own rectangle.
    Run("ClipRectEnd('a')");
    // A new frame clears the white of the first fill, so only the second fill shows.
    BeginFrame();
    FillScreen();
    frame = Frame();
    EXPECT_EQ(PixelAt(frame, 150, 120), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 49, 120), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 150, 150), (Rgb{0, 0, 0}));
    Run("ClipRectEnd('b')");
    EXPECT_TRUE(ClipRects.empty());
}

// Reopening 'a' moves it to the end, so it becomes b, c, a. Each Effective is its own rectangle
// cut by the one before it: c stays (50, 50, 200, 150) and a becomes (60, 50, 80, 150).
TEST_P(ScriptGroupsTest, ReopeningOrEndingAClipRectangleInsideTheNestingCutsTheOnesAfterItAgain) {
    Run("ClipRectBegin('a', 0, 0, 100, 100) ClipRectBegin('b', 50, 50, 200, 150) "
        "ClipRectBegin('c', 0, 0, 300, 200) ClipRectBegin('a', 60, 0, 80, 200)");
    auto names = [] {
        std::string text;
        for (const tClipRect& clip : ClipRects)
            text += clip.Name;
        return text;
    };
    ASSERT_EQ(names(), "bca");
    auto effective = [](size_t i) {
        const tDoubleRect& r = ClipRects[i].Effective;
        return std::vector<double>{r.Left, r.Top, r.Right, r.Bottom};
    };
    EXPECT_EQ(effective(0), (std::vector<double>{50, 50, 200, 150}));
    EXPECT_EQ(effective(1), (std::vector<double>{50, 50, 200, 150}));
    EXPECT_EQ(effective(2), (std::vector<double>{60, 50, 80, 150}));
    Run("ClipRectEnd('c')");
    ASSERT_EQ(names(), "ba");
    EXPECT_EQ(effective(1), (std::vector<double>{60, 50, 80, 150}));
    // Once b is gone, a's Effective is its own (60, 0, 80, 200). The new d (70, 10, 300, 20) is
    // cut to (70, 10, 80, 20).
    Run("ClipRectEnd('b') ClipRectBegin('d', 70, 10, 300, 20)");
    ASSERT_EQ(names(), "ad");
    EXPECT_EQ(effective(0), (std::vector<double>{60, 0, 80, 200}));
    EXPECT_EQ(effective(1), (std::vector<double>{70, 10, 80, 20}));
    Run("ClipRectEnd('a') ClipRectEnd('d')");
    EXPECT_TRUE(ClipRects.empty());
}

// Two disjoint rectangles intersect in nothing, so sampling every fifth pixel must find only the
// black background.
TEST_P(ScriptGroupsTest, ClipRectanglesThatDoNotOverlapLetNothingThrough) {
    Run("ClipRectBegin('a', 0, 0, 50, 50) ClipRectBegin('b', 100, 100, 150, 150)");
    FillScreen();
    platform::RgbaImage frame = Frame();
    for (int y = 0; y < frame.height; y += 5)
        for (int x = 0; x < frame.width; x += 5)
            ASSERT_EQ(PixelAt(frame, x, y), (Rgb{0, 0, 0})) << x << ", " << y;
}

// The reopened 'a' with left 60 above right 10, and 'b' with zero width, are both refused. So 'a'
// keeps its first Right of 60, and only one entry exists.
TEST_P(ScriptGroupsTest, EmptyOrInvertedClipRectanglesChangeNothing) {
    Run("ClipRectBegin('a', 10, 10, 60, 60) ClipRectBegin('a', 60, 10, 10, 60) ClipRectBegin('b', 10, 10, "
        "10, 60)");
    ASSERT_EQ(ClipRects.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipRects[0].Own.Right, 60);
    // Beyond the back buffer a rectangle is clamped to it; outside it entirely, it is empty.
    Run("ClipRectBegin('c', -50, -50, 1000, 1000) ClipRectBegin('d', 400, 0, 500, 100)");
    ASSERT_EQ(ClipRects.size(), 2u);
    EXPECT_DOUBLE_EQ(ClipRects[1].Own.Left, 0);
    EXPECT_DOUBLE_EQ(ClipRects[1].Own.Right, 320);
    EXPECT_DOUBLE_EQ(ClipRects[1].Own.Bottom, 200);
}

// Without corners the rectangle covers the 320 × 200 view.
TEST_P(ScriptGroupsTest, AClipRectangleDefaultsToTheViewAndMovesWithTheGroups) {
    Run("ClipRectBegin('all')");
    ASSERT_EQ(ClipRects.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipRects[0].Own.Right, 320);
    EXPECT_DOUBLE_EQ(ClipRects[0].Own.Bottom, 200);
    // Under the group at (100, 20) with scale 2, the corners (0, 0, 50, 40) become (100, 20, 200,
    // 100), while Arguments keeps the unconverted 50.
    Run("ClipRectEnd('all') GroupBegin('g', 100, 20, 2, 2) ClipRectBegin('c', 0, 0, 50, 40)");
    ASSERT_EQ(ClipRects.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipRects[0].Own.Left, 100);
    EXPECT_DOUBLE_EQ(ClipRects[0].Own.Top, 20);
    EXPECT_DOUBLE_EQ(ClipRects[0].Own.Right, 200);
    EXPECT_DOUBLE_EQ(ClipRects[0].Own.Bottom, 100);
    EXPECT_DOUBLE_EQ(ClipRects[0].Arguments.Right, 50);
}

// Called directly with the scaling given as the fourth argument. Corners (512, 384) times 2 give
// an Effective of (1024, 768).
TEST(ClipRectScalingTest, FullScreenScalesGameCoordinatesToTheScreen) {
    Groups.clear();
    ClipRects.clear();
    // InitSize 1024 × 768 on a 2048 × 1536 screen.
    BeginClipRect("c", 0, 0, 512, 384, {1024, 768, 2, 2});
    ASSERT_EQ(ClipRects.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipRects[0].Effective.Right, 1024);
    EXPECT_DOUBLE_EQ(ClipRects[0].Effective.Bottom, 768);
    // 5000 is clamped to 2048 in Own, and cutting it by c leaves an Effective Right of 1024.
    BeginClipRect("d", 0, 0, 5000, 5000, {1024, 768, 2, 2});
    EXPECT_DOUBLE_EQ(ClipRects[1].Own.Right, 2048);
    EXPECT_DOUBLE_EQ(ClipRects[1].Effective.Right, 1024);
    // NaN corners count as 0.
    BeginClipRect("e", std::nan(""), 0, std::nan(""), 10, {1024, 768, 1, 1});
    // With NaN read as 0, e runs from x 0 to x 0 and is refused as empty, so the count stays 2.
    EXPECT_EQ(ClipRects.size(), 2u);
    ClipRects.clear();
}

// NaN and infinite arguments, missing arguments and ends with nothing open must each leave Run
// returning success. Afterwards the group table must be empty and a frame must still render.
TEST_P(ScriptGroupsTest, BadNumbersNeitherCrashNorHang) {
    Run("GroupBegin('n', 0/0, 1/0, 0, -1/0, 0/0, 0/0, 0/0) DrawPicture('src', 'pic.png') "
        "DrawLine(0, 0, 10, 10, 255, 255, true) DrawTriangle(0, 0, 10, 0, 0, 10, 255, 255, true) "
        "GroupEnd('n')");
    Run("ClipRectBegin('n', 0/0, -1/0, 1/0, 0/0) ClipRectBegin('m', 1e300, -1e300, 1e308, 5) "
        "DrawPicture('src', 'pic.png') ClipRectEnd('n') ClipRectEnd('m')");
    Run("GroupBegin() GroupEnd() ClipRectBegin() ClipRectEnd() GroupEnd() GroupEnd()");
    EXPECT_TRUE(Groups.empty());
    Frame();
}

// One instance per entry of ScriptRuntimes, each named by RuntimeTestName.
INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptGroupsTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);

} // namespace
