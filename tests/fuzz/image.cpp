// The image loading path of textures: the header check, the decoder and the power-of-two scaling. The first
// byte chooses the file name, which marks a TGA; the rest is the file.
#include "platform/gpu/Image.h"
#include "platform/gpu/ImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Small enough that a decoded picture costs at most a few megabytes per run.
constexpr int MaxSide = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view name = data[0] % 2 ? "atlas.tga" : "atlas.png";
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<platform::ImageHeader> header = platform::ReadImageHeader(bytes, name);
    std::optional<platform::RgbaImage> image = platform::DecodeImage(bytes, name, MaxSide);
    if (!image) return 0;
    // A picture comes only from a header that states its size, and fits.
    if (!header || header->width != image->width || header->height != image->height ||
        platform::FitTexture(image->width, image->height, MaxSide) != platform::TextureFit::Fits ||
        image->pixels.size() != size_t(image->width) * size_t(image->height) * 4)
        std::abort();
    platform::RgbaImage scaled = platform::ScaleToPowerOfTwo(*image);
    if (scaled.width != platform::NextPowerOfTwo(image->width) ||
        scaled.height != platform::NextPowerOfTwo(image->height) ||
        scaled.pixels.size() != size_t(scaled.width) * size_t(scaled.height) * 4)
        std::abort();
    return 0;
}
