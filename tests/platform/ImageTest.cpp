#include "platform/Image.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

RgbaImage Gradient(int width, int height) {
    RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(), {uint8_t(x * 255 / std::max(1, width - 1)), uint8_t(y), 7,
                                                     uint8_t(x % 2 ? 255 : 0)});
    return image;
}

std::string PngBytes(const RgbaImage& image) {
    auto path = (std::filesystem::temp_directory_path() / "brim-image-test.png").string();
    EXPECT_TRUE(SavePng(image, path));
    return ReadWholeFile(path).value_or("");
}

} // namespace

TEST(ImageTest, PngRoundTripKeepsEveryChannel) {
    RgbaImage image = Gradient(5, 3);
    std::optional<RgbaImage> decoded = DecodeImage(PngBytes(image), "a.png");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->pixels, image.pixels);
}

TEST(ImageTest, BrokenFilesDecodeToNothing) {
    std::string png = PngBytes(Gradient(64, 64));
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text named .png", "this is not a picture\r\n"},
        {"only the signature", png.substr(0, 8)},
        {"header without data", png.substr(0, 40)},
    };
    for (const auto& [label, bytes] : cases)
        EXPECT_FALSE(DecodeImage(bytes, "broken.png").has_value()) << label;
}

// A PNG cut in the middle of its pixel data may decode partly or not at all; it must not crash.
TEST(ImageTest, TruncatedPngDoesNotCrash) {
    std::string png = PngBytes(Gradient(64, 64));
    std::optional<RgbaImage> decoded = DecodeImage(png.substr(0, png.size() / 2), "cut.png");
    if (decoded) {
        EXPECT_EQ(decoded->pixels.size(), size_t(decoded->width) * size_t(decoded->height) * 4);
    }
}

TEST(ImageTest, ScalesToPowerOfTwoSides) {
    const std::pair<int, int> cases[][2] = {{{1, 1}, {1, 1}},
                                            {{3, 5}, {4, 8}},
                                            {{64, 32}, {64, 32}},
                                            {{100, 50}, {128, 64}},
                                            {{129, 1}, {256, 1}}};
    for (const auto& [from, to] : cases) {
        RgbaImage scaled = ScaleToPowerOfTwo(Gradient(from.first, from.second));
        EXPECT_EQ(scaled.width, to.first);
        EXPECT_EQ(scaled.height, to.second);
        EXPECT_EQ(scaled.pixels.size(), size_t(to.first) * size_t(to.second) * 4);
    }
}

// The triangle filter spreads the image over the larger size: corners keep their values, the middle is
// interpolated, and a flat alpha stays flat.
TEST(ImageTest, ScalingInterpolatesWithoutWeightingByAlpha) {
    RgbaImage image{3, 1, {0, 0, 0, 255, 90, 0, 0, 255, 180, 0, 0, 255}};
    RgbaImage scaled = ScaleToPowerOfTwo(image);
    ASSERT_EQ(scaled.width, 4);
    EXPECT_EQ(scaled.pixels[0], 0);
    EXPECT_EQ(scaled.pixels[12], 180);
    EXPECT_GT(scaled.pixels[4], 0);
    EXPECT_LT(scaled.pixels[8], 180);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scaled.pixels[size_t(i) * 4 + 3], 255);
}
