#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/SystemFont.h"

// The device font: plain system text drawn at back-buffer pixels, outside the groups, the clip rectangles and
// the projection of the game's view.

// One text request of the frame, as DrawText received it: colour 0x00BBGGRR (lowest byte red), each channel
// and the alpha also as a fraction 0..1.
struct TDrawText {
    std::string Text;
    int32_t X = 0, Y = 0;
    uint32_t Colour = 0;
    double Red = 0, Green = 0, Blue = 0;
    double Alpha = 0;
};

// The request of DrawText (text, x, y, colour, alpha).
TDrawText MakeDrawText(std::string text, int32_t x, int32_t y, uint32_t colour, int32_t alpha);
// Four fractions packed as 0xAARRGGBB: above 1 gives 255, below 0 gives 0, otherwise fraction × 255 + 0.5 cut
// to an integer.
uint32_t PackColourFractions(double alpha, double red, double green, double blue);

// The system's bold sans face at line height 20 on one device. Each text becomes a texture once and is kept
// while it is drawn, so a text drawn every frame is rasterised once; the colour is applied when drawing, so
// one texture serves every colour of its text. The least recently drawn texts are dropped when their textures
// take more than a budget of memory, however many texts that is: a scoreboard of hundreds of labels drawn
// every frame is rasterised once.
class TDeviceFont {
public:
    static constexpr int Height = 20;
    // Texts are cut to this many pixels across and down.
    static constexpr int MaxSide = 4096;
    // Bytes of the kept textures, each counted in whole pages of memory as a driver places it.
    static constexpr size_t MaxTextureBytes = size_t(32) << 20;
    static constexpr size_t PageBytes = 4096;

    // None when the system has no usable face (the reason is in platform::SystemFont::LastError()).
    static std::unique_ptr<TDeviceFont> Create(platform::GpuDevice& device);
    ~TDeviceFont();
    TDeviceFont(const TDeviceFont&) = delete;
    TDeviceFont& operator=(const TDeviceFont&) = delete;

    // Draws the text (8-bit text: UTF-8 when it is valid UTF-8, Windows-1252 otherwise) with its top-left
    // corner at back-buffer pixel (x, y), in the colour 0xAARRGGBB. viewScaleX and viewScaleY turn
    // back-buffer pixels into the device's game coordinates (view size / back-buffer size).
    void DrawText(std::string_view text, uint32_t colour, int32_t x, int32_t y, double viewScaleX,
                  double viewScaleY);

    // How many texts have been rasterised since creation, and how many are kept now.
    size_t TextsRasterised() const { return Rasterised; }
    size_t TextsKept() const { return Kept.size(); }
    // Bytes of the kept textures, as counted against MaxTextureBytes.
    size_t KeptTextureBytes() const { return KeptBytes; }

private:
    struct TTextTexture {
        std::string Text;
        platform::GpuTextureId Texture = 0;
        int Width = 0, Height = 0;
        size_t Bytes = 0;
    };

    TDeviceFont(platform::GpuDevice& device, std::unique_ptr<platform::SystemFont> face);
    // The texture of the text, made when it is not kept; null when the text shows nothing.
    const TTextTexture* Find(std::string_view text);
    void Trim();

    platform::GpuDevice& Device;
    std::unique_ptr<platform::SystemFont> Face;
    // Most recently drawn first.
    std::list<TTextTexture> Kept;
    std::unordered_map<std::string_view, std::list<TTextTexture>::iterator> Index;
    size_t KeptBytes = 0;
    size_t Rasterised = 0;
};
