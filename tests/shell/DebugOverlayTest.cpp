/*
 * Checks the text items DebugOverlayTexts draws from a texture list and a TOverlayState. Texture
 * entries "name[w,h]" are grouped five to a line at x 10, starting at y 90 and stepping 20 per
 * line. Then comes a summary of the texture count, the bytes at 4 per pixel, and those bytes in
 * units of 16,000,000. The screen and FPS lines appear twice each, a black copy one pixel right
 * and down drawn before the white one.
 */
#include "shell/DebugOverlay.h"

#include <gtest/gtest.h>

namespace {

// Texture i is named t<i>.png, is 16 << i pixels wide and 8 high, so widths double from 16.
std::vector<TOverlayTexture> Textures(int count) {
    std::vector<TOverlayTexture> textures;
    for (int i = 0; i < count; ++i)
        textures.push_back({"t" + std::to_string(i) + ".png", 16 << i, 8});
    return textures;
}

void ExpectText(const TOverlayText& text, const std::string& expected, uint32_t colour, int32_t x,
                int32_t y) {
    EXPECT_EQ(text.Text, expected);
    EXPECT_EQ(text.Colour, colour) << expected;
    EXPECT_EQ(text.X, x) << expected;
    EXPECT_EQ(text.Y, y) << expected;
}

TEST(DebugOverlay, WithoutTexturesShowsTheSummaryAndTheStatusLines) {
    TOverlayState state{1280, 1024, 1024, 768, 800, 600, 59.994, 61.5, 100, 12.5, 40.5, -3.5};
    const auto texts = DebugOverlayTexts({}, state);
    ASSERT_EQ(texts.size(), 6u);
    // With no textures, the summary takes the first texture line's place at y 90.
    ExpectText(texts[0], "0 0 0.00", OverlayWhite, 10, 90);
    ExpectText(texts[1], "Screen=(1280, 1024) (1024, 768) (800, 600)", OverlayBlack, 11, 11);
    ExpectText(texts[2], "Screen=(1280, 1024) (1024, 768) (800, 600)", OverlayWhite, 10, 10);
    // FPS values print with two decimals, so 59.994 shows as 59.99.
    ExpectText(texts[3], "FPS=59.99 FPSMax=61.50", OverlayBlack, 11, 31);
    ExpectText(texts[4], "FPS=59.99 FPSMax=61.50", OverlayWhite, 10, 30);
    // Halves round to the even neighbour.
    ExpectText(texts[5], "(100,12.5) (40,-4) ", OverlayWhite, 10, 50);
}

TEST(DebugOverlay, TexturesGoFiveToALine) {
    const auto texts = DebugOverlayTexts(Textures(6), {});
    ASSERT_EQ(texts.size(), 8u);
    ExpectText(texts[0], "t0.png[16,8] t1.png[32,8] t2.png[64,8] t3.png[128,8] t4.png[256,8] ", OverlayWhite,
               10, 90);
    // The sixth texture starts a second line at y 110, and the summary follows at y 130.
    ExpectText(texts[1], "t5.png[512,8] ", OverlayWhite, 10, 110);
    // (16 + 32 + ... + 512) × 8 × 4 bytes.
    ExpectText(texts[2], "6 32256 0.00", OverlayWhite, 10, 130);
}

TEST(DebugOverlay, AFullLastLineLeavesNoEmptyLine) {
    const auto texts = DebugOverlayTexts(Textures(5), {});
    ASSERT_EQ(texts.size(), 7u);
    // Five textures fill exactly one line, so the summary moves up to y 110: (16+32+64+128+256) ×
    // 8 × 4 = 496 × 32 = 15872.
    ExpectText(texts[1], "5 15872 0.00", OverlayWhite, 10, 110);
}

TEST(DebugOverlay, MemoryIsShownInUnitsOf16MillionBytes) {
    const auto texts = DebugOverlayTexts({{"big.png", 4096, 4096}, {"b.png", 2048, 1024}}, {});
    // 4096×4096×4 = 67108864 and 2048×1024×4 = 8388608 give 75497472 bytes, and 75497472 /
    // 16000000 = 4.7186 prints as 4.72.
    EXPECT_EQ(texts[1].Text, "2 75497472 4.72");
}

} // namespace
