#pragma once

#include <cstdint>
#include <string>

// Small image files whose headers lie about their size, as found in downloaded game folders. Each is a few
// dozen bytes to a kilobyte; decoded as stated they would be empty or take gigabytes.
namespace hostile {

inline std::string LittleEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

inline std::string BigEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

// An uncompressed 32-bit TGA header (top-left origin, 8 alpha bits) followed by 64 bytes of pixels.
inline std::string Tga(uint16_t width, uint16_t height) {
    return std::string{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0} + LittleEndian(width, 2) +
           LittleEndian(height, 2) + std::string{32, 0x28} + std::string(64, '\x7F');
}

// A 4-bit BMP: file header, information header and a 16-colour palette, 118 bytes, no pixels.
inline std::string Bmp(int32_t width, int32_t height) {
    std::string info = LittleEndian(40, 4) + LittleEndian(uint32_t(width), 4) +
                       LittleEndian(uint32_t(height), 4) + LittleEndian(1, 2) + LittleEndian(4, 2) +
                       LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(2835, 4) +
                       LittleEndian(2835, 4) + LittleEndian(16, 4) + LittleEndian(0, 4);
    std::string palette;
    for (uint32_t i = 0; i < 16; ++i)
        palette += LittleEndian(i * 0x111111, 4);
    return "BM" + LittleEndian(118, 4) + LittleEndian(0, 4) + LittleEndian(118, 4) + info + palette;
}

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian(uint32_t(data.size()), 4) + type + data + BigEndian(Crc32(type + data), 4);
}

// A PNG of 8-bit RGBA stating the size, whose image data is about a kilobyte of a stored (uncompressed) zlib
// stream of zero bytes: enough for a decoder to start on the first rows.
inline std::string Png(uint32_t width, uint32_t height) {
    std::string header = BigEndian(width, 4) + BigEndian(height, 4) + std::string{8, 6, 0, 0, 0};
    const uint16_t stored = 1000;
    std::string data = std::string{0x78, 0x01, 0x00} + LittleEndian(stored, 2) +
                       LittleEndian(uint16_t(~stored), 2) + std::string(stored, '\0');
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("IDAT", data) + PngChunk("IEND", "");
}

// A GIF whose logical screen and first frame state their own sizes; the frame holds one pixel of data.
inline std::string Gif(uint16_t screenWidth, uint16_t screenHeight, uint16_t frameWidth,
                       uint16_t frameHeight) {
    return "GIF89a" + LittleEndian(screenWidth, 2) + LittleEndian(screenHeight, 2) +
           std::string{char(0x80), 0, 0} + std::string("\xFF\xFF\xFF\0\0\0", 6) +
           std::string{0x2C, 0, 0, 0, 0} + LittleEndian(frameWidth, 2) + LittleEndian(frameHeight, 2) +
           std::string{0, 2, 2, 0x44, 1, 0, 0x3B};
}

} // namespace hostile
