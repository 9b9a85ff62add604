/*
 * Checks SystemFont, which is opened once for the whole suite at size 20. The tests look at which
 * face it picked and its line height, and at how Render lays UTF-8 text into a white RGBA image
 * whose alpha holds glyph coverage. Render's second and third arguments cap the width and height
 * of the image, as the tests with 300 and 50 show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gpu/SystemFont.h"

namespace {

class SystemFontTest : public ::testing::Test {
protected:
    // Open hands over ownership of the font; release keeps it alive across all tests until
    // TearDownTestSuite deletes it.
    static void SetUpTestSuite() { font = platform::SystemFont::Open(20).release(); }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    // If Open failed, every test stops here and prints the font's own error text.
    void SetUp() override { ASSERT_NE(font, nullptr) << platform::SystemFont::LastError(); }

    // Returns the highest alpha over rows [top, bottom), where byte 3 of each 4-byte pixel is
    // alpha; for example, with width 10, y 1 and x 2 it reads byte (1×10+2)×4+3 = 51.
    static int MaxAlpha(const platform::RgbaImage& image, int top, int bottom) {
        int most = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width; ++x)
                most =
                    std::max<int>(most, image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3]);
        return most;
    }

    static platform::SystemFont* font;
};

platform::SystemFont* SystemFontTest::font = nullptr;

TEST_F(SystemFontTest, IsTheBoldSansFaceWithALineOfAtMostTwentyPixels) {
    EXPECT_NE(font->FaceFile().find("DejaVuSans-Bold"), std::string::npos) << font->FaceFile();
    EXPECT_LE(font->LineHeight(), 20);
    EXPECT_GE(font->LineHeight(), 18);
}

TEST_F(SystemFontTest, RendersWhiteGlyphsWithCoverageAsAlpha) {
    auto image = font->Render("Hello", 1000, 1000);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height, font->LineHeight());
    EXPECT_GT(image->width, 30);
    EXPECT_LT(image->width, 80);
    bool opaque = false, clear = false;
    // Every pixel must be white, so shape comes only from alpha, and both fully covered and fully
    // empty pixels must exist.
    for (size_t i = 0; i < image->pixels.size(); i += 4) {
        EXPECT_EQ(image->pixels[i], 255);
        EXPECT_EQ(image->pixels[i + 1], 255);
        EXPECT_EQ(image->pixels[i + 2], 255);
        opaque = opaque || image->pixels[i + 3] == 255;
        clear = clear || image->pixels[i + 3] == 0;
    }
    EXPECT_TRUE(opaque);
    EXPECT_TRUE(clear);
}

TEST_F(SystemFontTest, BreaksLinesAtEveryLineEnd) {
    auto lf = font->Render("A\nB", 1000, 1000);
    auto crlf = font->Render("A\r\nB", 1000, 1000);
    auto cr = font->Render("A\rB", 1000, 1000);
    ASSERT_TRUE(lf && crlf && cr);
    EXPECT_EQ(lf->height, 2 * font->LineHeight());
    // LF, CRLF and CR must give identical pixels, so CRLF counts as one break, not two.
    EXPECT_EQ(lf->pixels, crlf->pixels);
    EXPECT_EQ(lf->pixels, cr->pixels);
    // An empty line keeps its place.
    auto gap = font->Render("A\n\nB", 1000, 1000);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->height, 3 * font->LineHeight());
    // The middle line of "A\n\nB" has no ink, while the third line does.
    EXPECT_EQ(MaxAlpha(*gap, font->LineHeight(), 2 * font->LineHeight()), 0);
    EXPECT_GT(MaxAlpha(*gap, 2 * font->LineHeight(), 3 * font->LineHeight()), 0);
}

TEST_F(SystemFontTest, NothingToShowGivesNoImage) {
    EXPECT_FALSE(font->Render("", 1000, 1000));
    EXPECT_FALSE(font->Render("\n\n", 1000, 1000));
    // A zero or negative limit gives no image, as does text that is empty or holds only line
    // breaks.
    EXPECT_FALSE(font->Render("Hello", 0, 1000));
    EXPECT_FALSE(font->Render("Hello", 1000, -5));
}

TEST_F(SystemFontTest, HugeTextsAreCutToTheLimits) {
    auto wide = font->Render(std::string(1000000, 'W'), 300, 1000);
    ASSERT_TRUE(wide);
    // A million W's are cut at the 300-pixel width and still show glyphs; further down, 100000
    // lines are cut at 50 pixels.
    EXPECT_EQ(wide->width, 300);
    EXPECT_GT(MaxAlpha(*wide, 0, wide->height), 0);
    std::string manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += "line\n";
    auto tall = font->Render(manyLines, 300, 50);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->height, 50);
}

TEST_F(SystemFontTest, AccentedLettersHaveGlyphs) {
    auto plain = font->Render("e", 1000, 1000);
    // The two-byte UTF-8 sequence must draw differently from a plain e.
    auto accented = font->Render("\xC3\xA9", 1000, 1000);
    ASSERT_TRUE(plain && accented);
    EXPECT_NE(plain->pixels, accented->pixels);
}

} // namespace
