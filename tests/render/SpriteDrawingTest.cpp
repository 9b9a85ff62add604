/*
 * Draws pictures, rectangles and triangles through the surface engine into an offscreen frame,
 * then checks its pixels and the stored vertex data. SetUp builds one atlas texture and makes two
 * pictures on it. DrawWith fills in the Draw arguments that these tests keep fixed. The tests
 * cover the half-pixel inset, rotation, tints and output modes, alpha, turned pictures,
 * sub-rectangles and font edge offsets. They also cover the shared Groups and ClipRects state, the
 * rectangle cache, triangles and the batching of equal states.
 */
#include "RenderTestSupport.h"

#include <numbers>

namespace {

// A 128 × 64 atlas: a white 100 × 50 picture at (0, 0) whose top-left 10 × 10 texels are red, and a
// green/blue block at (64, 32) used for sub-rectangles.
class SpriteDrawingTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        platform::RgbaImage atlas = SolidImage(128, 64, {255, 255, 255, 255});
        // The lambda writes one RGBA texel at byte offset (y × 128 + x) × 4, where 128 is the
        // atlas width.
        auto set = [&atlas](int x, int y, std::array<uint8_t, 4> rgba) {
            std::copy(rgba.begin(), rgba.end(), atlas.pixels.begin() + (y * 128 + x) * 4);
        };
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                set(x, y, {255, 0, 0, 255});
        // In rows 32..63, columns 64..79 are green and columns 80..127 are blue. So the left 16
        // columns of block.png are green and the rest are blue.
        for (int y = 32; y < 64; ++y)
            for (int x = 64; x < 128; ++x)
                set(x, y, {0, uint8_t(x < 80 ? 255 : 0), uint8_t(x < 80 ? 0 : 255), 255});
        WriteImage("data/Textures/atlas.png", atlas);
        // pic.png covers atlas texels (0, 0)..(100, 50). block.png covers (64, 32)..(128, 64),
        // which is 64 × 32.
        engine->CreateSufaceFromTexture("pic.png", "atlas.png", false, FormatKeep, false, true,
                                        {0, 0, 100, 50});
        engine->CreateSufaceFromTexture("block.png", "atlas.png", false, FormatKeep, false, true,
                                        {64, 32, 128, 64});
    }
    void DrawWith(const std::string& name, double x, double y, double angle, double scale, uint32_t colour,
                  uint8_t power, uint8_t mode, const TSubRect& rect = std::nullopt) {
        // The call uses alpha 255, the same scale on both axes and a context scale of 1 × 1. The
        // last three arguments are passed unchanged.
        engine->Draw(name, 255, x, y, angle, scale, scale, colour, power, mode, rect, 1, 1, -1, -1, false);
    }
};

} // namespace

// A 100 × 50 picture at (10, 20) has its corners at 10.5 .. 109.5 and 20.5 .. 69.5: the pixels 11 .. 109 and
// 21 .. 69 are covered.
TEST_F(SpriteDrawingTest, PictureCoversItsRectangleInsetByHalfAPixel) {
    DrawPlain("pic.png", 10, 20);
    const TBrimSurface& s = engine->Surfaces[0];
    // Vertices are relative to the drawing position: x = 0.5 and 99.5 give the half-pixel inset. u
    // = 0.5 / 128 aims at the centre of texel 0.
    EXPECT_FLOAT_EQ(s.Vertices[0].x, 0.5f);
    EXPECT_FLOAT_EQ(s.Vertices[3].x, 99.5f);
    EXPECT_FLOAT_EQ(s.Vertices[3].y, 49.5f);
    EXPECT_FLOAT_EQ(s.Vertices[0].u, 0.5f / 128);
    EXPECT_FLOAT_EQ(s.Vertices[3].v, 49.5f / 64);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 10, 40), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 11, 40), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 109, 40), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 110, 40), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 60, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 60, 21), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 60, 69), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 60, 70), (Rgb{0, 0, 0}));
    // Pixel (15, 25) shows texel (5, 5), inside the red 10 × 10 corner.
    EXPECT_EQ(PixelAt(frame, 15, 25), (Rgb{255, 0, 0}));
}

// 90 degrees turn the picture clockwise about its centre (60, 45): it spans x 35.5 .. 84.5, y −4.5 .. 94.5,
// and its red top-left corner is now at the top right.
TEST_F(SpriteDrawingTest, RotationTurnsClockwiseAboutTheCentre) {
    DrawWith("pic.png", 10, 20, 90, 1, 0xFFFFFF, 0, 0);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 35, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 37, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 83, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 86, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 60, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 60, 93), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 60, 96), (Rgb{0, 0, 0}));
    // Worked example: the red texel centre (15, 25) lies at (−45, −20) from the centre (60, 45).
    // Turning it clockwise with y pointing down moves it to (20, −45), which is pixel (80, 0).
    EXPECT_EQ(PixelAt(frame, 80, 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 40, 2), (Rgb{255, 255, 255}));
}

TEST_F(SpriteDrawingTest, TintFlatColourAndDimmedTint) {
    DrawWith("pic.png", 0, 0, 0, 1, 0xFF0000, 0, 0);
    DrawWith("pic.png", 0, 60, 0, 1, 0xFF0000, 128, 0);
    DrawWith("pic.png", 0, 120, 0, 1, 0x00FF00, 128, 2);
    DrawWith("pic.png", 150, 0, 0, 1, 0x0000FF, 128, 0);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 50, 25), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 50, 85), (Rgb{127, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 5, 65), (Rgb{127, 0, 0})); // flat colour inside the red corner too
    EXPECT_EQ(PixelAt(frame, 50, 145), (Rgb{0, 128, 0}));
    EXPECT_EQ(PixelAt(frame, 200, 25), (Rgb{0, 0, 127}));
}

TEST_F(SpriteDrawingTest, OutputModeOneAddsToWhatIsBehind) {
    engine->PaintLine(255, 0x203040, 0, 0, 320, 200, true);
    // Mode 1 adds to the background 0x203040: 0x20 + 0x40 = 0x60, 0x30 + 0x40 = 0x70 and 0x40 +
    // 0x40 = 0x80. Mode 0 just writes the tinted 0x404040.
    DrawWith("pic.png", 0, 0, 0, 1, 0x404040, 0, 1);
    DrawWith("pic.png", 0, 60, 0, 1, 0x404040, 0, 0);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 50, 25), (Rgb{0x60, 0x70, 0x80}));
    EXPECT_EQ(PixelAt(frame, 50, 85), (Rgb{0x40, 0x40, 0x40}));
}

TEST_F(SpriteDrawingTest, AlphaBlendsWithTheBackground) {
    engine->PaintLine(255, 0x0000FF, 0, 0, 320, 200, true);
    // White at alpha 128 over blue: red ≈ 255 × 128 / 255 = 128, and blue stays 255 because both
    // colours hold it fully.
    DrawPlain("pic.png", 0, 0, 128);
    Rgb mixed = PixelAt(Frame(), 50, 25);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 255, 1);
}

// A picture stored turned, rectangle (0, 0, 40, 100), is drawn 100 wide and 40 high; screen point (x, y)
// shows texel (40 − y, x).
TEST_F(SpriteDrawingTest, RotatedPictureIsDrawnTurned) {
    // The tall texture is green with red columns at x 20..39. Drawn turned, pixel (50, 10) shows
    // texel (30, 50), which is red, and (50, 30) shows texel (10, 50), which is green.
    platform::RgbaImage tall = SolidImage(64, 128, {0, 255, 0, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 20; x < 40; ++x)
            tall.pixels[size_t(y * 64 + x) * 4 + 1] = 0, tall.pixels[size_t(y * 64 + x) * 4] = 255;
    WriteImage("data/Textures/tall.png", tall);
    engine->CreateSufaceFromTexture("turned.png", "tall.png", false, FormatKeep, true, true, {0, 0, 40, 100});
    DrawPlain("turned.png", 0, 0);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 99, 39), (Rgb{0, 255, 0}));
    // The picture is drawn 100 × 40, so (101, 20) and (50, 41) are outside it and stay black.
    EXPECT_EQ(PixelAt(frame, 101, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 50, 41), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 50, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 50, 30), (Rgb{0, 255, 0}));
}

// A sub-rectangle (0, 0, 10, 10) of the picture at texture position (64, 32) is a 10 × 10 quad sampling
// texels 64.5 .. 73.5.
TEST_F(SpriteDrawingTest, SubRectangleDrawsPartOfThePicture) {
    DrawWith("block.png", 50, 50, 0, 1, 0xFFFFFF, 0, 0, TRect{0, 0, 10, 10});
    const TBrimSurface& s = engine->Surfaces[1];
    EXPECT_FLOAT_EQ(s.Vertices[0].u, 64.5f / 128);
    EXPECT_FLOAT_EQ(s.Vertices[3].u, 73.5f / 128);
    // The quad is 10 wide, so its far edge lies at 9.5, and u runs from texel 64.5 to 73.5 of the
    // 128-texel width.
    EXPECT_FLOAT_EQ(s.Vertices[3].x, 9.5f);
    DrawWith("block.png", 100, 50, 0, 1, 0xFFFFFF, 0, 0, TRect{20, 0, 30, 10});
    // The whole picture again after its parts: 64 × 32 pixels, not the last part's 10 × 10.
    DrawWith("block.png", 150, 100, 0, 1, 0xFFFFFF, 0, 0);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 55, 55), (Rgb{0, 255, 0}));
    // The first part spans x 50..60 only. The second part, texels 84..94, is blue at x 105.
    EXPECT_EQ(PixelAt(frame, 61, 55), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 105, 55), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 155, 105), (Rgb{0, 255, 0}));
    // The whole picture at (150, 100) spans 64 × 32. Pixel (155, 105) shows texel 69 (green), and
    // (210, 128) shows texel 124 (blue).
    EXPECT_EQ(PixelAt(frame, 210, 128), (Rgb{0, 0, 255}));
}

TEST_F(SpriteDrawingTest, FontPicturesHaveTheirOwnEdgeOffsets) {
    engine->CreateSufaceFromTexture("GentiumBasic29.png", "atlas.png", false, FormatKeep, false, true,
                                    {0, 0, 64, 64});
    engine->CreateSufaceFromTexture("BrimBookAntiqua23.png", "atlas.png", false, FormatKeep, false, true,
                                    {0, 0, 64, 64});
    struct Case {
        const char* name;
        double contextScale;
        float left, right;
    };
    // At context scale 1, GentiumBasic29 gives 0.5 .. 10 and BrimBookAntiqua23 gives 0 .. 10.5,
    // instead of the 0.5 .. 9.5 of other pictures. At scale 2, GentiumBasic29 shifts to −0.5 ..
    // 9.5, while pic.png keeps 0.5 .. 9.5.
    const Case cases[] = {{"GentiumBasic29.png", 1, 0.5f, 10},
                          {"BrimBookAntiqua23.png", 1, 0, 10.5f},
                          {"GentiumBasic29.png", 2, -0.5f, 9.5f},
                          {"pic.png", 2, 0.5f, 9.5f}};
    for (const Case& c : cases) {
        engine->Draw(c.name, 255, 0, 0, 0, 1, 1, 0xFFFFFF, 0, 0, TRect{0, 0, 10, 10}, c.contextScale,
                     c.contextScale, -1, -1, false);
        const TBrimSurface& s = engine->Surfaces[size_t(engine->FindSurface(c.name))];
        EXPECT_FLOAT_EQ(s.Vertices[0].x, c.left) << c.name;
        EXPECT_FLOAT_EQ(s.Vertices[3].x, c.right) << c.name;
        // The rectangle starts at texel 0, so u is always the right edge divided by the 128-texel
        // width: it follows the x offset.
        EXPECT_FLOAT_EQ(s.Vertices[3].u, (10 + c.right - 10) / 128) << c.name;
    }
}

// Scale 2 inside a group of scale 0.5 gives the picture's own size.
TEST_F(SpriteDrawingTest, GroupScaleAndTranslationApply) {
    // Group g moves by (100, 50) and scales by 0.5 on both axes.
    Groups.push_back({"g", 100, 50, 0.5, 0.5, 1, -1, -1});
    DrawWith("pic.png", 0, 0, 0, 2, 0xFFFFFF, 0, 0);
    platform::RgbaImage frame = Frame();
    // Scaled by 2 about its centre (50, 25): −49 .. 149 × −24 .. 74; by 0.5 about the origin and moved by
    // (100, 50): 75.5 .. 174.5 × 38 .. 87, the picture's own size.
    EXPECT_EQ(PixelAt(frame, 75, 60), (Rgb{0, 0, 0}));
    // The red corner lands at the top left of the picture's own 100 × 50 area.
    EXPECT_EQ(PixelAt(frame, 77, 40), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 173, 60), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 176, 60), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 100, 86), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 150, 89), (Rgb{0, 0, 0}));
}

TEST_F(SpriteDrawingTest, InnermostClipRectangleCutsEveryPrimitive) {
    ClipRects.push_back({"outer", {}, {}, {0, 0, 320, 200}});
    // The inner clip has fractional edges. Its left edge 20.4 lies left of pixel centre 20.5, so
    // column 20 is drawn and 19 is not. Its top edge 20.6 lies below centre 20.5, so row 20 is cut
    // and row 21 is drawn.
    ClipRects.push_back({"inner", {}, {}, {20.4, 20.6, 40, 40}});
    DrawPlain("pic.png", 0, 0);
    engine->PaintLine(255, 0x00FF00, 0, 100, 320, 200, true);
    engine->PaintTriangle(255, 0x0000FF, 0, 0, 320, 0, 0, 200, true, 255, 255, 0x0000FF, 0x0000FF, "", 0, 0,
                          0, 0, 0, 0, 0);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 19, 30), (Rgb{0, 0, 0}));
    // The blue triangle, drawn last, shows wherever the inner rectangle lets it through. Point
    // (60, 150) is inside the outer rectangle but outside the inner one, so the line and the
    // picture are cut there too.
    EXPECT_EQ(PixelAt(frame, 20, 30), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 30, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 30, 21), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 40, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 60, 150), (Rgb{0, 0, 0}));
}

TEST_F(SpriteDrawingTest, FilledRectanglesAreCachedByTheirParameters) {
    // Passing true draws a filled rectangle and false draws a line. The same parameters reuse one
    // cache entry. A new colour, or the same colour unfilled, each adds an entry, giving 3.
    engine->PaintLine(255, 0xFF0000, 10, 10, 50, 30, true);
    engine->PaintLine(255, 0xFF0000, 10, 10, 50, 30, true);
    EXPECT_EQ(engine->Lines.size(), 1u);
    engine->PaintLine(255, 0x00FF00, 10, 10, 50, 30, true);
    engine->PaintLine(255, 0x00FF00, 10, 10, 50, 30, false);
    EXPECT_EQ(engine->Lines.size(), 3u);
    engine->PaintLine(128, 0x0000FF, 60, 10, 100, 30, true);
    engine->PaintLine(255, 0xFFFFFF, 0, 100, 200, 100, false);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 30, 20), (Rgb{0, 255, 0}));
    Rgb half = PixelAt(frame, 80, 20);
    // Blue at alpha 128 over black gives about 128 in blue and no red.
    EXPECT_EQ(half.r, 0);
    EXPECT_NEAR(half.b, 128, 1);
    EXPECT_EQ(PixelAt(frame, 100, 100), (Rgb{255, 255, 255}));
    // The unfilled call from (0, 100) to (200, 100) lights row 100 but not row 102.
    EXPECT_EQ(PixelAt(frame, 100, 102), (Rgb{0, 0, 0}));
}

TEST_F(SpriteDrawingTest, RectanglesMovingEveryFrameKeepTheCacheBoundedAndDrawTheSame) {
    engine->PaintLine(200, 0xFF8800, 10, 10, 50, 30, true);
    engine->PaintLine(255, 0x00FF00, 0, 100, 200, 100, false);
    const platform::RgbaImage first = Frame();
    // Each frame adds Capacity / 2 rectangles, and shifting x by frame × 10000 makes every one
    // distinct. Three frames add 1.5 × Capacity, which overflows the cache.
    for (size_t frame = 0; frame < 3; ++frame)
        for (size_t i = 0; i < TLineCache::Capacity / 2; ++i)
            engine->PaintLine(255, 0xFFFFFF, double(frame * 10000 + i), 300, double(frame * 10000 + i) + 4,
                              304, true);
    EXPECT_EQ(engine->Lines.size(), TLineCache::Capacity);
    // The first filled rectangle has been dropped from the full cache.
    EXPECT_EQ(engine->FindLineBuffer(200, 0xFF8800, 10, 10, 50, 30, true), -1);
    // Made again after they were dropped, and then found in the cache: the same pixels.
    for (int pass = 0; pass < 2; ++pass) {
        BeginFrame();
        engine->PaintLine(200, 0xFF8800, 10, 10, 50, 30, true);
        engine->PaintLine(255, 0x00FF00, 0, 100, 200, 100, false);
        EXPECT_EQ(Frame().pixels, first.pixels) << pass;
    }
    EXPECT_EQ(engine->Lines.size(), TLineCache::Capacity);
}

// Lines scale about a group's pivot before the group's translation.
TEST_F(SpriteDrawingTest, LinesUseTheGroupPivot) {
    // Group g is moved by (10, 0), scaled by 2 and pivoted at (50, 50).
    Groups.push_back({"g", 10, 0, 2, 2, 1, 50, 50});
    engine->PaintLine(255, 0xFFFFFF, 50, 50, 60, 60, true);
    platform::RgbaImage frame = Frame();
    // (50, 50) .. (60, 60) scaled by 2 about (50, 50) is (50, 50) .. (70, 70), moved to (60, 50) .. (80, 70).
    EXPECT_EQ(PixelAt(frame, 59, 60), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 61, 60), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 79, 69), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 81, 60), (Rgb{0, 0, 0}));
}

TEST_F(SpriteDrawingTest, TrianglesColouredTexturedAndUnfilled) {
    // Filled triangle (0, 0), (60, 0), (0, 60): (10, 10) is inside it, and (50, 50) is outside
    // because x + y > 60.
    engine->PaintTriangle(255, 0xFF0000, 0, 0, 60, 0, 0, 60, true, 255, 255, 0xFF0000, 0xFF0000, "", 0, 0, 0,
                          0, 0, 0, 0);
    // Texture coordinates in texels of the block picture: its green left part.
    engine->PaintTriangle(255, 0xFFFFFF, 100, 0, 160, 0, 100, 60, true, 255, 255, 0xFFFFFF, 0xFFFFFF,
                          "block.png", 1, 1, 10, 1, 1, 10, 0);
    engine->PaintTriangle(255, 0xFFFFFF, 200, 20, 260, 20, 230, 80, false, 255, 255, 0xFFFFFF, 0xFFFFFF, "",
                          0, 0, 0, 0, 0, 0, 0);
    // Unlike the rectangles in Lines, triangles leave nothing behind in Triangles.
    EXPECT_TRUE(engine->Triangles.empty());
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 50, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 110, 10), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(frame, 230, 20), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 230, 40), (Rgb{0, 0, 0})); // only the first edge of an unfilled triangle
}

TEST_F(SpriteDrawingTest, EqualStatesAreDrawnWithOneCall) {
    engine->Device->BeginFrame();
    // Only position, angle and scale change between the 100 draws. Picture, alpha, tint and mode
    // stay equal, so one draw call is expected.
    for (int i = 0; i < 100; ++i)
        engine->Draw("pic.png", 128, i, i, i * 3.6, 0.2, 0.2, 0xFFFFFF, 0, 0, std::nullopt, 1, 1, -1, -1,
                     true);
    engine->Device->EndFrame();
    EXPECT_EQ(engine->Device->DrawCallsThisFrame(), 1);
}

TEST_F(SpriteDrawingTest, UnknownPictureAndEmptyNameDrawNothing) {
    // The unknown picture is told to the caller, which warns of it (DrawPicture); the empty name is no
    // picture.
    engine->Device->BeginFrame();
    // DrawPlain returns true for the empty name and false for an unknown picture. Neither one
    // issues a draw call.
    EXPECT_TRUE(DrawPlain("", 0, 0));
    EXPECT_FALSE(DrawPlain("nothing.png", 0, 0));
    engine->Device->EndFrame();
    EXPECT_EQ(engine->Device->DrawCallsThisFrame(), 0);
}

// Saves a frame that mixes the drawing cases to the temp folder for viewing. Only the save itself
// is checked.
TEST_F(SpriteDrawingTest, ScreenshotOfTheDrawingCases) {
    engine->PaintLine(255, 0x202040, 0, 0, 320, 200, true);
    DrawPlain("pic.png", 10, 20);
    DrawWith("pic.png", 150, 20, 30, 0.8, 0xFF8000, 0, 0);
    DrawWith("pic.png", 10, 110, 0, 1, 0x00FF00, 128, 0);
    DrawWith("pic.png", 130, 110, 0, 1, 0x8080FF, 0, 1);
    engine->PaintTriangle(200, 0xFF0000, 250, 120, 310, 190, 240, 190, true, 200, 200, 0x00FF00, 0x0000FF, "",
                          0, 0, 0, 0, 0, 0, 0);
    auto path = std::filesystem::temp_directory_path() / "brim-sprite-drawing-test.png";
    EXPECT_TRUE(platform::SavePng(Frame(), path.string()));
}
