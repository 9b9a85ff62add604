/*
 * Tests the image loading path. DecodeImage turns file bytes plus a file name into RGBA pixels
 * under a given side limit. ReadImageHeader reads format and size without decoding, FitTexture
 * judges a stated size against the limit, and ScaleToPowerOfTwo resizes decoded pixels. Test
 * pictures come from Gradient and become PNG files through SavePng, or BMP and JPEG files through
 * SDL and SDL_image; each is written to the temporary folder and read back as bytes. Hand-made TGA
 * and BMP bytes and the hostile generators cover formats without a signature and headers that
 * state impossible sizes.
 */
#include "platform/gpu/Image.h"

#include "platform/files/FileSystem.h"
#include "platform/gpu/ImageHeader.h"

#include "HostileImages.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

using namespace platform;

namespace {

// A texture side that a device of the test machines holds.
constexpr int MaxSide = 8192;

// Red climbs from 0 at the left edge to 255 at the right, green is the row number, blue is fixed
// at 7, and alpha alternates 0 and 255 by column. A decoder that drops or premultiplies alpha
// therefore changes the bytes. For width 5, column 2 gets 2 * 255 / 4 = 127; for width 1 the
// std::max keeps the divisor at 1 and every red is 0.
RgbaImage Gradient(int width, int height) {
    RgbaImage image{width, height, {}};
    // The pixel vector starts empty and rows are appended top to bottom, four bytes per pixel, so
    // pixel (x, y) starts at byte (y * width + x) * 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(), {uint8_t(x * 255 / std::max(1, width - 1)), uint8_t(y), 7,
                                                     uint8_t(x % 2 ? 255 : 0)});
    return image;
}

std::string PngBytes(const RgbaImage& image) {
    // Every call writes the same temporary file, so its bytes are read back at once; a failed read
    // yields an empty string, which DecodeImage refuses in the broken-file test.
    auto path = (std::filesystem::temp_directory_path() / "brim-image-test.png").string();
    EXPECT_TRUE(SavePng(image, path));
    return ReadWholeFile(path).value_or("");
}

} // namespace

TEST(ImageTest, PngRoundTripKeepsEveryChannel) {
    RgbaImage image = Gradient(5, 3);
    // Even columns carry alpha 0 and odd ones 255, so comparing the whole vector shows that colour
    // under fully transparent pixels survives the round trip.
    std::optional<RgbaImage> decoded = DecodeImage(PngBytes(image), "a.png", MaxSide);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->pixels, image.pixels);
}

// BMP and JPEG written by SDL, and an uncompressed true-colour TGA written by hand (it has no signature, so
// its name tells the decoder what it is).
TEST(ImageTest, DecodesBmpJpegAndTga) {
    // These bytes carry no signature, so the name alone decides the format: the upper-case .TGA
    // extension is accepted, and the same bytes named .png are refused below.
    std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28};
    // Two pixels of four bytes each; the expected output has the first and third byte of each
    // pixel swapped and the fourth kept as alpha, so 30, 20, 10, 255 becomes 10, 20, 30, 255.
    tga += {char(30), char(20), char(10), char(255), char(60), char(50), char(40), char(128)};
    std::optional<RgbaImage> fromTga = DecodeImage(tga, "picture.TGA", MaxSide);
    ASSERT_TRUE(fromTga.has_value());
    EXPECT_EQ(fromTga->pixels, (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 128}));
    EXPECT_FALSE(DecodeImage(tga, "picture.png", MaxSide).has_value());

    RgbaImage image = Gradient(16, 8);
    // With every alpha at 255 the BMP decode can be compared byte for byte with the source, and
    // the JPEG, which has no alpha channel, is expected to decode opaque as well.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    auto folder = std::filesystem::temp_directory_path();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), 16, 8, 32, 64, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(SDL_SaveBMP(surface, (folder / "brim-image-test.bmp").c_str()), 0);
    // Quality 100 keeps the JPEG loss small enough for the tolerance checked below.
    ASSERT_EQ(IMG_SaveJPG(surface, (folder / "brim-image-test.jpg").c_str(), 100), 0);
    SDL_FreeSurface(surface);
    std::optional<RgbaImage> fromBmp =
        DecodeImage(ReadWholeFile((folder / "brim-image-test.bmp").string()).value_or(""), "a.bmp", MaxSide);
    ASSERT_TRUE(fromBmp.has_value());
    EXPECT_EQ(fromBmp->pixels, image.pixels);
    std::optional<RgbaImage> fromJpeg =
        DecodeImage(ReadWholeFile((folder / "brim-image-test.jpg").string()).value_or(""), "a.jpg", MaxSide);
    ASSERT_TRUE(fromJpeg.has_value());
    EXPECT_EQ(fromJpeg->width, 16);
    EXPECT_EQ(fromJpeg->pixels[3], 255);
    // Byte (7 * 16 + 15) * 4 = 508 is the red of the bottom-right pixel, whose source value is 15
    // * 255 / 15 = 255; the tolerance of 8 allows for lossy compression.
    EXPECT_NEAR(fromJpeg->pixels[(7 * 16 + 15) * 4], 255, 8);
}

// A 32-bit BMP of one row of pixels given as blue, green, red and fourth byte: with the plain 40-byte header
// (BI_RGB), or with a 108-byte header of colour masks (BI_BITFIELDS) whose alpha mask names the fourth byte.
std::string Bmp32(const std::vector<uint8_t>& bgrx, bool alphaMask) {
    using hostile::LittleEndian;
    // The picture is one row high, so every four bytes are one pixel of that row; 8 bytes give
    // width 2.
    const auto width = uint32_t(bgrx.size() / 4);
    const uint32_t headerSize = alphaMask ? 108 : 40;
    // With its four-byte and two-byte fields the base header adds up to exactly 40 bytes, so the
    // plain case needs no padding.
    std::string info = LittleEndian(headerSize, 4) + LittleEndian(width, 4) + LittleEndian(1, 4) +
                       LittleEndian(1, 2) + LittleEndian(32, 2) + LittleEndian(alphaMask ? 3 : 0, 4) +
                       LittleEndian(uint32_t(bgrx.size()), 4) + LittleEndian(2835, 4) + LittleEndian(2835, 4) +
                       LittleEndian(0, 4) + LittleEndian(0, 4);
    if (alphaMask) {
        info += LittleEndian(0x00FF0000, 4) + LittleEndian(0x0000FF00, 4) + LittleEndian(0x000000FF, 4) +
                LittleEndian(0xFF000000, 4) + "BGRs";
        // The base 40 bytes, four 4-byte masks and the 4-byte tag make 60, so 48 zero bytes bring
        // the header to its stated 108.
        info += std::string(108 - info.size(), '\0');
    }
    // The pixels start after the 14-byte file header ("BM", file size, a zero and this offset) and
    // the info header: at 54 with the plain header, at 122 with masks.
    const uint32_t offset = 14 + headerSize;
    return "BM" + LittleEndian(offset + uint32_t(bgrx.size()), 4) + LittleEndian(0, 4) + LittleEndian(offset, 4) +
           info + std::string(bgrx.begin(), bgrx.end());
}

TEST(ImageTest, ThirtyTwoBitBmpIsOpaqueUnlessItsHeaderHasAnAlphaMask) {
    struct Case {
        std::vector<uint8_t> bgrx;
        bool alphaMask;
        std::vector<uint8_t> rgba;
    };
    // The first two cases differ only in the fourth byte, which a plain header ignores; the third
    // reads 0 and 128 from that byte as alpha.
    const Case cases[] = {
        {{10, 20, 30, 0, 40, 50, 60, 0}, false, {30, 20, 10, 255, 60, 50, 40, 255}},
        {{10, 20, 30, 0, 40, 50, 60, 128}, false, {30, 20, 10, 255, 60, 50, 40, 255}},
        {{10, 20, 30, 0, 40, 50, 60, 128}, true, {30, 20, 10, 0, 60, 50, 40, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alphaMask ? "alpha mask" : "plain header");
        std::optional<RgbaImage> decoded = DecodeImage(Bmp32(c.bgrx, c.alphaMask), "atlas.bmp", MaxSide);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->pixels, c.rgba);
    }
}

TEST(ImageTest, BrokenFilesDecodeToNothing) {
    std::string png = PngBytes(Gradient(64, 64));
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text named .png", "this is not a picture\r\n"},
        {"only the signature", png.substr(0, 8)},
        {"header without data", png.substr(0, 40)},
    };
    // Each case is empty, text, or a prefix of a real PNG, and each must give nullopt rather than
    // a partial picture.
    for (const auto& [label, bytes] : cases)
        EXPECT_FALSE(DecodeImage(bytes, "broken.png", MaxSide).has_value()) << label;
}

// A PNG cut in the middle of its pixel data may decode partly or not at all; it must not crash.
TEST(ImageTest, TruncatedPngDoesNotCrash) {
    std::string png = PngBytes(Gradient(64, 64));
    // Half the bytes cut into the pixel data; a result, if there is one, must still hold exactly
    // width * height * 4 bytes, so callers can index every pixel its size states.
    std::optional<RgbaImage> decoded = DecodeImage(png.substr(0, png.size() / 2), "cut.png", MaxSide);
    if (decoded) {
        EXPECT_EQ(decoded->pixels.size(), size_t(decoded->width) * size_t(decoded->height) * 4);
    }
}

TEST(ImageTest, ScalesToPowerOfTwoSides) {
    // Each side rounds up to the next power of two on its own: 3 by 5 becomes 4 by 8, 100 by 50
    // becomes 128 by 64 and 129 becomes 256, while sides that are already powers of two, 1
    // included, stay.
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
    // The three opaque pixels have red 0, 90 and 180. After scaling, bytes 0 and 12 are the red of
    // the first and last of four output pixels, and bytes 4 and 8 the red of the inner two, which
    // must move off the end values.
    RgbaImage image{3, 1, {0, 0, 0, 255, 90, 0, 0, 255, 180, 0, 0, 255}};
    RgbaImage scaled = ScaleToPowerOfTwo(image);
    ASSERT_EQ(scaled.width, 4);
    EXPECT_EQ(scaled.pixels[0], 0);
    EXPECT_EQ(scaled.pixels[12], 180);
    EXPECT_GT(scaled.pixels[4], 0);
    EXPECT_LT(scaled.pixels[8], 180);
    // Every input alpha is 255, so output alpha at byte i * 4 + 3 must be exactly 255, with no
    // rounding drift.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scaled.pixels[size_t(i) * 4 + 3], 255);
}

// The header's size is the size the decoder returns, for every format; cut headers and other formats state
// nothing.
TEST(ImageTest, HeadersStateTheDecodedSize) {
    RgbaImage image = Gradient(6, 3);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), 6, 3, 32, 24, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    auto folder = std::filesystem::temp_directory_path();
    ASSERT_EQ(SDL_SaveBMP(surface, (folder / "brim-header-test.bmp").c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(surface, (folder / "brim-header-test.jpg").c_str(), 90), 0);
    SDL_FreeSurface(surface);
    // These are the same 18 header bytes as in the decoding test, followed by 8 bytes of pixel
    // data, so the decoder finds exactly the two pixels the header's width of 2 calls for.
    std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28};
    tga += std::string(8, '\x40');
    const std::tuple<const char*, std::string, ImageFormat, int> cases[] = {
        {"a.png", PngBytes(image), ImageFormat::Png, 6},
        {"a.bmp", ReadWholeFile((folder / "brim-header-test.bmp").string()).value_or(""), ImageFormat::Bmp,
         6},
        {"a.jpg", ReadWholeFile((folder / "brim-header-test.jpg").string()).value_or(""), ImageFormat::Jpeg,
         6},
        {"a.tga", tga, ImageFormat::Tga, 2},
    };
    for (const auto& [name, bytes, format, width] : cases) {
        std::optional<ImageHeader> header = ReadImageHeader(bytes, name);
        ASSERT_TRUE(header.has_value()) << name;
        EXPECT_EQ(header->format, format) << name;
        EXPECT_EQ(header->width, width) << name;
        std::optional<RgbaImage> decoded = DecodeImage(bytes, name, MaxSide);
        ASSERT_TRUE(decoded.has_value()) << name;
        EXPECT_EQ(decoded->width, header->width) << name;
        EXPECT_EQ(decoded->height, header->height) << name;
        // Cuts of 0, 10 and 17 bytes are all shorter than a complete header; the hand-made TGA
        // header alone is 18 bytes. The header reader must refuse an incomplete header rather than
        // report part of it.
        for (size_t cut : {size_t(0), size_t(10), size_t(17)})
            EXPECT_FALSE(ReadImageHeader(bytes.substr(0, cut), name).has_value())
                << name << " cut at " << cut;
    }
    // A header of a format the reader does not handle gives nullopt even when it is complete.
    EXPECT_FALSE(ReadImageHeader("P6\n2 2\n255\n", "a.ppm").has_value());
}

// Files whose headers state an empty picture or one of gigabytes are refused from the header alone.
TEST(ImageTest, LyingHeadersAreRefused) {
    // Zero sides and sides in the tens of thousands are reported by the header as stated, are
    // judged not Fits against MaxSide, and are refused by the decoder. The upside-down BMP states
    // height -30000 yet reports 30000, so the sign only sets row order.
    const std::tuple<const char*, std::string, int64_t, int64_t> cases[] = {
        {"wide.tga", hostile::Tga(128, 0), 128, 0},
        {"tall.tga", hostile::Tga(0, 128), 0, 128},
        {"huge.tga", hostile::Tga(65535, 65535), 65535, 65535},
        {"huge.bmp", hostile::Bmp(30000, 30000), 30000, 30000},
        {"upside-down.bmp", hostile::Bmp(30000, -30000), 30000, 30000},
        {"huge.png", hostile::Png(30000, 30000), 30000, 30000},
    };
    for (const auto& [name, bytes, width, height] : cases) {
        std::optional<ImageHeader> header = ReadImageHeader(bytes, name);
        ASSERT_TRUE(header.has_value()) << name;
        EXPECT_EQ(header->width, width) << name;
        EXPECT_EQ(header->height, height) << name;
        EXPECT_NE(FitTexture(width, height, MaxSide), TextureFit::Fits) << name;
        EXPECT_FALSE(DecodeImage(bytes, name, MaxSide).has_value()) << name;
    }
    // GIF files are no texture images: the GIF decoder at hand frees memory it did not allocate on crafted
    // frames (found by the image fuzzer), whatever sizes they state.
    std::string gif = hostile::Gif(1, 1, 16, 2);
    // Byte 29 of the generated GIF is set to 0 and then to 2, and in both cases the header reader
    // and the decoder must refuse the file.
    for (char codeSize : {0, 2}) {
        gif[29] = codeSize;
        EXPECT_FALSE(ReadImageHeader(gif, "a.gif").has_value()) << int(codeSize);
        EXPECT_FALSE(DecodeImage(gif, "a.gif", MaxSide).has_value()) << int(codeSize);
    }
}

TEST(ImageTest, TexturesFitByTheirPowerOfTwoSides) {
    // Against a side of 64: 33 rounds to 64 and fits, and 65 rounds to 128 and is too large in
    // either direction. A zero or negative side is Empty, and 2^40 must come out TooLarge instead
    // of overflowing while it is rounded up.
    const std::tuple<int64_t, int64_t, TextureFit> cases[] = {
        {64, 64, TextureFit::Fits},
        {33, 1, TextureFit::Fits},
        {65, 1, TextureFit::TooLarge},
        {1, 65, TextureFit::TooLarge},
        {0, 5, TextureFit::Empty},
        {5, -1, TextureFit::Empty},
        {int64_t(1) << 40, 1, TextureFit::TooLarge},
    };
    for (const auto& [width, height, fit] : cases)
        EXPECT_EQ(FitTexture(width, height, 64), fit) << width << " x " << height;
    // Rounding works in 64 bits: 2^31 + 1 rounds to 2^32, beyond a 32-bit int, and 0 rounds to 1.
    EXPECT_EQ(NextPowerOfTwo((int64_t(1) << 31) + 1), int64_t(1) << 32);
    EXPECT_EQ(NextPowerOfTwo(0), 1);

    // 65 columns round up to 128, so the same PNG is refused with a 64 limit and accepted with
    // 128; the limit applies to the power-of-two side, not the raw width.
    std::string png = PngBytes(Gradient(65, 10));
    EXPECT_FALSE(DecodeImage(png, "a.png", 64).has_value());
    EXPECT_TRUE(DecodeImage(png, "a.png", 128).has_value());
}

// An empty picture has nothing to scale: it comes back as it is instead of reaching the resampler.
TEST(ImageTest, EmptyImagesAreNotScaled) {
    for (auto [width, height] : {std::pair(128, 0), std::pair(0, 128), std::pair(0, 0)}) {
        // Neither side is rounded up, not even the 128 beside a zero, and the pixel vector stays
        // empty.
        RgbaImage scaled = ScaleToPowerOfTwo(RgbaImage{width, height, {}});
        EXPECT_EQ(scaled.width, width);
        EXPECT_EQ(scaled.height, height);
        EXPECT_TRUE(scaled.pixels.empty());
    }
}
