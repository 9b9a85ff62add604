#pragma once

#include "platform/gpu/GpuDevice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Image files for textures and screenshots.
namespace platform {

// The smallest power of two that is at least the value (1 for 0 and below).
int64_t NextPowerOfTwo(int64_t value);

// Whether an image can become a texture: it has pixels, and its sides rounded up to powers of two are at
// most maxSide texels.
enum class TextureFit { Fits, Empty, TooLarge };
TextureFit FitTexture(int64_t width, int64_t height, int maxSide);

// Decodes a PNG, JPEG, BMP or TGA file held in memory into RGBA pixels; images without alpha come out opaque,
// colour-keyed pixels transparent. The name is only a hint for formats that carry no signature (TGA).
// An image whose header states a size that does not fit a texture of maxSide (FitTexture) is refused before
// any decoding, and so is a decoded picture that turns out not to fit. None when the bytes are not a
// readable image or are refused.
std::optional<RgbaImage> DecodeImage(std::string_view bytes, std::string_view nameHint, int maxSide);

// The image scaled to the next power-of-two width and height with a triangle filter; an image whose sides
// already are powers of two, or that has no pixels, is returned unchanged.
RgbaImage ScaleToPowerOfTwo(const RgbaImage& image);

// Writes the image as a PNG file; false when it cannot.
bool SavePng(const RgbaImage& image, const std::string& path);

} // namespace platform
