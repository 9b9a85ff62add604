#pragma once

#include "platform/GpuDevice.h"

#include <optional>
#include <string>
#include <string_view>

// Image files for textures and screenshots.
namespace platform {

// Decodes a PNG, JPEG, BMP, GIF or TGA file held in memory into RGBA pixels; images without alpha come out
// opaque, colour-keyed pixels transparent. The name is only a hint for formats that carry no signature (TGA).
// None when the bytes are not a readable image.
std::optional<RgbaImage> DecodeImage(std::string_view bytes, std::string_view nameHint);

// The image scaled to the next power-of-two width and height with a triangle filter; an image whose sides
// already are powers of two is returned unchanged.
RgbaImage ScaleToPowerOfTwo(const RgbaImage& image);

// Writes the image as a PNG file; false when it cannot.
bool SavePng(const RgbaImage& image, const std::string& path);

} // namespace platform
