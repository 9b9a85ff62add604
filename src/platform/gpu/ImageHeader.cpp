#include "platform/gpu/ImageHeader.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - std::ptrdiff_t(tail.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// Readers of unsigned numbers at an offset; the caller has checked that the bytes are there.
uint32_t Byte(std::string_view bytes, size_t at) {
    return uint8_t(bytes[at]);
}
uint32_t BigEndian16(std::string_view bytes, size_t at) {
    return Byte(bytes, at) << 8 | Byte(bytes, at + 1);
}
uint32_t BigEndian32(std::string_view bytes, size_t at) {
    return BigEndian16(bytes, at) << 16 | BigEndian16(bytes, at + 2);
}
uint32_t LittleEndian16(std::string_view bytes, size_t at) {
    return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}
uint32_t LittleEndian32(std::string_view bytes, size_t at) {
    return LittleEndian16(bytes, at) | LittleEndian16(bytes, at + 2) << 16;
}

std::optional<ImageHeader> PngHeader(std::string_view bytes) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return ImageHeader{ImageFormat::Png, BigEndian32(bytes, 16), BigEndian32(bytes, 20)};
}

// The size is in the first start-of-frame segment; segments before it are skipped by their lengths.
std::optional<ImageHeader> JpegHeader(std::string_view bytes) {
    size_t at = 2;
    while (at + 1 < bytes.size()) {
        // Like the decoder, skip stray bytes and fill bytes up to the next marker; 0xFF 0x00 is no marker.
        uint32_t marker = Byte(bytes, at + 1);
        if (Byte(bytes, at) != 0xFF || marker == 0xFF || marker == 0) {
            ++at;
            continue;
        }
        at += 2;
        // Markers without a segment: TEM, the restart markers, and start and end of image.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        // End of image or start of scan before any frame: no size.
        if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size()) return std::nullopt;
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Length, sample precision, height, width.
            if (at + 7 > bytes.size()) return std::nullopt;
            return ImageHeader{ImageFormat::Jpeg, BigEndian16(bytes, at + 5), BigEndian16(bytes, at + 3)};
        }
        at += BigEndian16(bytes, at);
    }
    return std::nullopt;
}

std::optional<ImageHeader> BmpHeader(std::string_view bytes) {
    // The 14-byte file header, then the information header, which begins with its own size.
    if (bytes.size() < 18) return std::nullopt;
    if (LittleEndian32(bytes, 14) == 12) { // the old core header with 16-bit sides
        if (bytes.size() < 22) return std::nullopt;
        return ImageHeader{ImageFormat::Bmp, LittleEndian16(bytes, 18), LittleEndian16(bytes, 20)};
    }
    if (bytes.size() < 26) return std::nullopt;
    auto width = int32_t(LittleEndian32(bytes, 18)), height = int32_t(LittleEndian32(bytes, 22));
    auto magnitude = [](int32_t value) { return value < 0 ? -int64_t(value) : int64_t(value); };
    constexpr uint32_t PlainRgb = 0; // BI_RGB: no colour masks, so no alpha mask either
    const bool reservedAlpha =
        bytes.size() >= 34 && LittleEndian16(bytes, 28) == 32 && LittleEndian32(bytes, 30) == PlainRgb;
    return ImageHeader{ImageFormat::Bmp, magnitude(width), magnitude(height), reservedAlpha};
}

std::optional<ImageHeader> TgaHeader(std::string_view bytes) {
    if (bytes.size() < 18) return std::nullopt;
    return ImageHeader{ImageFormat::Tga, LittleEndian16(bytes, 12), LittleEndian16(bytes, 14)};
}

} // namespace

std::optional<ImageHeader> ReadImageHeader(std::string_view bytes, std::string_view nameHint) {
    if (EndsWithNoCase(nameHint, ".tga")) return TgaHeader(bytes);
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return PngHeader(bytes);
    if (bytes.starts_with("\xFF\xD8")) return JpegHeader(bytes);
    if (bytes.starts_with("BM")) return BmpHeader(bytes);
    return std::nullopt;
}

} // namespace platform
