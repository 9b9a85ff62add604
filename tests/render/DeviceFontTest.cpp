/*
 * Tests of text drawn with the device font through DrawFontText: each test draws into the 320 ×
 * 200 back buffer that RenderTest makes, reads the frame back and measures the ink with InkBox.
 * The first tests check where the text lands, its colour and alpha, and that groups, clip
 * rectangles and a scaled view leave it in back-buffer pixels. The cache tests count
 * TextsRasterised and TextsKept to show that a text is rasterised once whatever its colour, and
 * that texture memory stays within MaxTextureBytes by dropping the oldest text. The last test
 * checks how MakeDrawText and PackColourFractions order and clamp colour channels.
 */
#include "RenderTestSupport.h"

#include "render/DeviceFont.h"

namespace {

// U+2588 FULL BLOCK: a glyph that covers its whole cell, so its pixels are fully opaque.
const std::string Block = "\xE2\x96\x88";

// The box of the pixels whose colour differs from black.
struct Box {
    // The extremes are chosen so that the first inked pixel sets all four sides through min and
    // max; an all-black frame leaves right below left.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Scans every pixel row by row and widens the box to take in each one that is not black, whatever
// its colour or brightness.
Box InkBox(const platform::RgbaImage& frame) {
    Box box;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (PixelAt(frame, x, y) != Rgb{0, 0, 0}) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class DeviceFontTest : public RenderTest {};

TEST_F(DeviceFontTest, EveryDeviceHasTheFont) {
    ASSERT_NE(engine->Font, nullptr);
    bool windowed = false;
    ASSERT_EQ(engine->InitD3D(OffscreenWindow(), 320, 200, windowed), 0);
    EXPECT_NE(engine->Font, nullptr);
}

TEST_F(DeviceFontTest, TextSitsAtItsBackBufferPixelInItsColour) {
    // The colour is alpha in the top byte and then red, green and blue, so 0xFFFF0000 is opaque
    // red, drawn at back-buffer pixel (10, 20).
    engine->DrawFontText(Block, 0xFFFF0000, 10, 20);
    platform::RgbaImage frame = Frame();
    Box box = InkBox(frame);
    // The left side may sit up to two pixels right of x, which leaves room for the glyph's own
    // side bearing.
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.left, 12);
    EXPECT_GE(box.top, 20);
    // The ink stays inside one cell of TDeviceFont::Height rows that starts at y, and the next
    // check asks that it be more than 10 rows tall.
    EXPECT_LE(box.bottom, 20 + TDeviceFont::Height - 1);
    EXPECT_GT(box.bottom - box.top, 10);
    EXPECT_EQ(PixelAt(frame, (box.left + box.right) / 2, (box.top + box.bottom) / 2), (Rgb{255, 0, 0}));
}

TEST_F(DeviceFontTest, AlphaBlendsTheText) {
    // Alpha 0x80 of white over black gives about 128 on each channel; the tolerance of 1 allows
    // for rounding.
    engine->DrawFontText(Block, 0x80FFFFFF, 10, 20);
    platform::RgbaImage frame = Frame();
    Box box = InkBox(frame);
    Rgb middle = PixelAt(frame, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_NEAR(middle.r, 128, 1);
    EXPECT_EQ(middle.r, middle.g);
    EXPECT_EQ(middle.r, middle.b);
}

// The second draw runs with a group that moves by (100, 50), scales by 2 and halves alpha, and
// with a 5 × 5 clip rectangle; the ink box must match the plain draw's exactly.
TEST_F(DeviceFontTest, GroupsAndClipRectanglesDoNotApply) {
    engine->DrawFontText(Block, 0xFFFFFFFF, 10, 20);
    Box plain = InkBox(Frame());
    BeginFrame();
    Groups.push_back({"moved", 100, 50, 2, 2, 0.5, -1, -1});
    ClipRects.push_back({"cut", {0, 0, 5, 5}, {0, 0, 5, 5}, {0, 0, 5, 5}});
    engine->DrawFontText(Block, 0xFFFFFFFF, 10, 20);
    Box inGroup = InkBox(Frame());
    EXPECT_EQ(inGroup.left, plain.left);
    EXPECT_EQ(inGroup.top, plain.top);
    EXPECT_EQ(inGroup.right, plain.right);
    EXPECT_EQ(inGroup.bottom, plain.bottom);
}

TEST_F(DeviceFontTest, AScaledViewLeavesTextInBackBufferPixels) {
    // A view of half the back buffer's size: game coordinates are doubled, text positions are not.
    engine->WSize = {160, 100};
    // The view is half the back buffer's size in each direction, yet the checks that follow are
    // the same back-buffer bounds as the unscaled test.
    engine->Device->SetViewSize(160, 100);
    engine->DrawFontText(Block, 0xFFFFFFFF, 10, 20);
    Box box = InkBox(Frame());
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.left, 12);
    EXPECT_GE(box.top, 20);
    EXPECT_LE(box.bottom, 20 + TDeviceFont::Height - 1);
}

TEST_F(DeviceFontTest, ATextIsRasterisedOnceWhateverItsColour) {
    // Ten draws of one text in two colours must rasterise it once, so the cache is looked up by
    // text and not by colour; a new text then makes a second one.
    for (int frame = 0; frame < 5; ++frame) {
        engine->DrawFontText("Score: 100", 0xFFFFFFFF, 10, 20);
        engine->DrawFontText("Score: 100", 0x80FF0000, 10, 50);
    }
    EXPECT_EQ(engine->Font->TextsRasterised(), 1u);
    engine->DrawFontText("Score: 101", 0xFFFFFFFF, 10, 80);
    EXPECT_EQ(engine->Font->TextsRasterised(), 2u);
    EXPECT_EQ(engine->Font->TextsKept(), 2u);
}

TEST_F(DeviceFontTest, HundredsOfTextsDrawnEveryFrameAreRasterisedOnce) {
    for (int frame = 0; frame < 3; ++frame)
        for (int i = 0; i < 400; ++i)
            engine->DrawFontText("Player " + std::to_string(i) + ": " + std::to_string(i * 1000), 0xFFFFFFFF,
                                 i % 8 * 40, i % 10 * 20);
    // 400 distinct texts each drawn in 3 frames give 400 rasterisations, and all of them are still
    // kept after the last frame.
    EXPECT_EQ(engine->Font->TextsRasterised(), 400u);
    EXPECT_EQ(engine->Font->TextsKept(), 400u);
}

// A text as wide as a texture may be: each one takes a large part of the budget.
std::string WideText(size_t i) {
    // The index prefix makes each wide text distinct, so every call with a new i needs a new
    // rasterisation.
    return std::to_string(i) + std::string(400, 'W');
}

TEST_F(DeviceFontTest, KeepsABoundedAmountOfTextureMemory) {
    size_t drawn = 0;
    // New wide texts are drawn until TextsKept stops matching the count drawn, which means the
    // first text was dropped; the bound of 1000 stops the loop if that never happens.
    while (engine->Font->TextsKept() == drawn) {
        ASSERT_LT(drawn, 1000u);
        engine->DrawFontText(WideText(drawn++), 0xFFFFFFFF, 0, 0);
        ASSERT_LE(engine->Font->KeptTextureBytes(), TDeviceFont::MaxTextureBytes);
    }
    // The text that did not fit pushed out the oldest one only.
    EXPECT_EQ(engine->Font->TextsKept(), drawn - 1);
    // After the eviction more than nine tenths of the budget is still in use, so only as much as
    // the new text needed was given up.
    EXPECT_GT(engine->Font->KeptTextureBytes(), TDeviceFont::MaxTextureBytes * 9 / 10);
    const size_t made = engine->Font->TextsRasterised();
    // The newest text and WideText(1) are both still kept and draw without rasterising;
    // WideText(0), the oldest, was the one dropped and is made again.
    engine->DrawFontText(WideText(drawn - 1), 0xFFFFFFFF, 0, 0);
    engine->DrawFontText(WideText(1), 0xFFFFFFFF, 0, 0);
    EXPECT_EQ(engine->Font->TextsRasterised(), made);
    engine->DrawFontText(WideText(0), 0xFFFFFFFF, 0, 0);
    EXPECT_EQ(engine->Font->TextsRasterised(), made + 1);
}

TEST_F(DeviceFontTest, ATextMadeAgainAfterBeingDroppedLooksTheSame) {
    engine->DrawFontText("Score: 100", 0x80FF8000, 10, 20);
    const platform::RgbaImage first = Frame();
    // Wide texts are drawn until one is dropped (rasterisations exceed kept texts); the dropped
    // one is "Score: 100", as the following count of made + 1 confirms.
    for (size_t i = 0; engine->Font->TextsRasterised() == engine->Font->TextsKept(); ++i)
        engine->DrawFontText(WideText(i), 0xFFFFFFFF, 0, 0);
    BeginFrame();
    const size_t made = engine->Font->TextsRasterised();
    engine->DrawFontText("Score: 100", 0x80FF8000, 10, 20);
    EXPECT_EQ(engine->Font->TextsRasterised(), made + 1);
    EXPECT_EQ(Frame().pixels, first.pixels);
}

TEST_F(DeviceFontTest, Windows1252TextShowsItsAccentedLetters) {
    // Byte 0xE9 read as Windows-1252 and the UTF-8 pair C3 A9 must both give é, with identical
    // pixels.
    engine->DrawFontText("caf\xE9", 0xFFFFFFFF, 10, 20);
    platform::RgbaImage windows = Frame();
    BeginFrame();
    engine->DrawFontText("caf\xC3\xA9", 0xFFFFFFFF, 10, 20);
    EXPECT_EQ(Frame().pixels, windows.pixels);
}

TEST_F(DeviceFontTest, HugeAndEmptyTextsDrawSafely) {
    engine->DrawFontText("", 0xFFFFFFFF, 10, 20);
    // A 200000-character text far outside the buffer must draw nothing, and one at the origin must
    // be clipped to the buffer, so its ink spans columns 0 to 319.
    engine->DrawFontText(std::string(200000, 'W'), 0xFFFFFFFF, -100000, 2000000000);
    engine->DrawFontText(std::string(200000, 'W'), 0xFFFFFFFF, 0, 0);
    Box box = InkBox(Frame());
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 319);
}

// MakeDrawText reads red from the lowest byte of the colour, so 0x0000FF is red and 0xFF0000 is
// blue. PackColourFractions packs alpha, red, green and blue into an ARGB word, clamping each
// fraction to 0..1, turning NaN into 0 and 0.5 into 0x80.
TEST(DrawTextColourTest, TextColoursReadRedFromTheLowestByte) {
    TDrawText red = MakeDrawText("t", 1, 2, 0x0000FF, 255);
    EXPECT_DOUBLE_EQ(red.Red, 1);
    EXPECT_DOUBLE_EQ(red.Blue, 0);
    EXPECT_EQ(PackColourFractions(red.Alpha, red.Red, red.Green, red.Blue), 0xFFFF0000u);
    TDrawText half = MakeDrawText("t", 1, 2, 0xFF0000, 128);
    EXPECT_EQ(PackColourFractions(half.Alpha, half.Red, half.Green, half.Blue), 0x800000FFu);
    EXPECT_EQ(PackColourFractions(2, -1, 0.5, std::nan("")), 0xFF008000u);
    EXPECT_EQ(PackColourFractions(-0.5, 0, 0, 0), 0u);
}

} // namespace
