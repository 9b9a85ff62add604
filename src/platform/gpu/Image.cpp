/*
 * Turns image files held in memory into RGBA pixels for textures, scales pictures to power-of-two
 * sides and writes PNG screenshots. Decoding runs in this order: the header, a size check, the
 * decoder of the header's format, conversion to RGBA32, then a row-by-row copy. So no pixel memory
 * is spent on a picture that would be refused.
 */
#include "platform/gpu/Image.h"

#include "platform/files/FileSystem.h"
#include "platform/gpu/ImageHeader.h"

#include <SDL.h>
#include <SDL_image.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include <cstring>
#include <limits>

namespace platform {

namespace {

// The decoder of the format the header was read for, so that the header's size is the decoder's.
SDL_Surface* DecodeSurface(SDL_RWops* source, ImageFormat format) {
    switch (format) {
    case ImageFormat::Png:
        return IMG_LoadPNG_RW(source);
    case ImageFormat::Jpeg:
        return IMG_LoadJPG_RW(source);
    case ImageFormat::Bmp:
        return IMG_LoadBMP_RW(source);
    case ImageFormat::Tga:
        return IMG_LoadTGA_RW(source);
    }
    // Only a value outside the enumeration gets here; the null makes DecodeImage return none.
    return nullptr;
}

} // namespace

// Doubles from 1 until it reaches the value: 5 goes 1, 2, 4, 8 and gives 8.
int64_t NextPowerOfTwo(int64_t value) {
    int64_t result = 1;
    while (result < value)
        result *= 2;
    return result;
}

TextureFit FitTexture(int64_t width, int64_t height, int maxSide) {
    if (width <= 0 || height <= 0) return TextureFit::Empty;
    // Rounding first means a side of 513 fits a maxSide of 1024, while 1025 rounds to 2048 and is
    // too large.
    if (NextPowerOfTwo(width) > maxSide || NextPowerOfTwo(height) > maxSide) return TextureFit::TooLarge;
    return TextureFit::Fits;
}

std::optional<RgbaImage> DecodeImage(std::string_view bytes, std::string_view nameHint, int maxSide) {
    std::optional<ImageHeader> header = ReadImageHeader(bytes, nameHint);
    if (!header || FitTexture(header->width, header->height, maxSide) != TextureFit::Fits)
        return std::nullopt;
    // The decoders take the length as an int.
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) return std::nullopt;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return std::nullopt;
    SDL_Surface* decoded = DecodeSurface(source, header->format);
    SDL_RWclose(source);
    if (!decoded) return std::nullopt;
    // The decoded picture may differ from the size the header stated, so it is checked again;
    // conversion to RGBA32 only runs when it fits.
    SDL_Surface* rgba = FitTexture(decoded->w, decoded->h, maxSide) == TextureFit::Fits
                            ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0)
                            : nullptr;
    SDL_FreeSurface(decoded);
    if (!rgba) return std::nullopt;
    RgbaImage image{rgba->w, rgba->h, {}};
    // Rows are copied one by one because the surface's pitch may be wider than width × 4 bytes;
    // the image keeps no padding.
    size_t row = size_t(rgba->w) * 4;
    image.pixels.resize(row * size_t(rgba->h));
    SDL_LockSurface(rgba);
    for (size_t y = 0; y < size_t(rgba->h); ++y)
        std::memcpy(image.pixels.data() + row * y,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(rgba->pitch) * y, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Every fourth byte from index 3 is alpha; a BMP with a reserved fourth byte becomes fully
    // opaque.
    if (header->reservedAlpha)
        for (size_t alpha = 3; alpha < image.pixels.size(); alpha += 4)
            image.pixels[alpha] = 255;
    return image;
}

RgbaImage ScaleToPowerOfTwo(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return image;
    // A 100 × 64 image becomes 128 × 64: the 64 side stays and only the width is stretched.
    auto width = int(NextPowerOfTwo(image.width)), height = int(NextPowerOfTwo(image.height));
    if (width == image.width && height == image.height) return image;
    RgbaImage scaled{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    // All four channels are filtered alike, alpha included, without weighting colour by alpha.
    stbir_resize_uint8_generic(image.pixels.data(), image.width, image.height, 0, scaled.pixels.data(), width,
                               height, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
    return scaled;
}

bool SavePng(const RgbaImage& image, const std::string& path) {
    // The surface is built over the image's own pixels with a pitch of width × 4 bytes; the
    // const_cast only fits SDL's parameter type.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool saved = IMG_SavePNG(surface, ResolvePath(path).c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace platform
