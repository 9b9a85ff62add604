/*
 * Decodes image bytes with SDL_image into RgbaImage, whose rows are packed RGBA. It rescales
 * images to power-of-two sizes with stb_image_resize and writes them as PNG through SDL surfaces.
 */
#include "platform/Image.h"

#include "platform/FileSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - std::ptrdiff_t(tail.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

int NextPowerOfTwo(int value) {
    int result = 1;
    // Example: 300 gives 512, 256 stays 256, and 0 or a negative value gives 1.
    while (result < value)
        result *= 2;
    return result;
}

} // namespace

std::optional<RgbaImage> DecodeImage(std::string_view bytes, std::string_view nameHint) {
    if (bytes.empty()) return std::nullopt;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return std::nullopt;
    // A ".tga" name forces the TGA decoder, because TGA files carry no signature to detect; other
    // formats are detected from the bytes. The flag 1 makes the load call free the source.
    SDL_Surface* decoded =
        EndsWithNoCase(nameHint, ".tga") ? IMG_LoadTyped_RW(source, 1, "TGA") : IMG_Load_RW(source, 1);
    if (!decoded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return std::nullopt;
    RgbaImage image{rgba->w, rgba->h, {}};
    size_t row = size_t(rgba->w) * 4;
    image.pixels.resize(row * size_t(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixels.data() + row * size_t(y),
                    static_cast<const uint8_t*>(rgba->pixels) + rgba->pitch * y, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

RgbaImage ScaleToPowerOfTwo(const RgbaImage& image) {
    int width = NextPowerOfTwo(image.width), height = NextPowerOfTwo(image.height);
    // Sizes that are already powers of two return a copy unchanged. Example: 100×64 becomes
    // 128×64.
    if (width == image.width && height == image.height) return image;
    RgbaImage scaled{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    // All four channels are filtered alike, alpha included, without weighting colour by alpha.
    stbir_resize_uint8_generic(image.pixels.data(), image.width, image.height, 0, scaled.pixels.data(), width,
                               height, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
    return scaled;
}

bool SavePng(const RgbaImage& image, const std::string& path) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool saved = IMG_SavePNG(surface, ResolvePath(path).c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace platform
