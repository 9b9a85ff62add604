#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The first bytes of an image file: which decoder it needs and how large a picture that decoder will make,
// known before any pixel memory is spent on it.
namespace platform {

enum class ImageFormat { Png, Jpeg, Bmp, Tga };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    // As stated by the file, which may be anything from 0 to 2^32 - 1 (a BMP's height is taken without its
    // sign, which only orders the rows).
    int64_t width = 0, height = 0;
    // The fourth byte of each pixel is reserved, not alpha: a 32-bit BMP with the plain (BI_RGB) header,
    // which Windows reads as X8R8G8B8. Such a picture is opaque whatever that byte holds; a BMP whose
    // header has an alpha mask keeps its alpha.
    bool reservedAlpha = false;
};

// The format and picture size a PNG, JPEG, BMP or TGA file states. A TGA file carries no signature, so a name
// ending in ".tga" (in any letter case) marks one. None when the bytes are none of these formats or end
// before their size. GIF is not among them: texture files never were GIFs, and the GIF decoder at hand
// corrupts its memory on crafted frames.
std::optional<ImageHeader> ReadImageHeader(std::string_view bytes, std::string_view nameHint);

} // namespace platform
