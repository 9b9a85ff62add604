/*
 * Text is drawn through cached textures. DrawFontText works out scales from the view and
 * back-buffer sizes and passes them to TDeviceFont::DrawText. DrawText asks Find for the text's
 * texture, which is rasterised and uploaded on a miss, and then draws one quad with alpha
 * blending. Kept runs from the most recently drawn text to the oldest, and Index maps each text to
 * its list node, keyed by views into that node's own string. An entry must therefore leave Index
 * before its node is removed.
 */
#include "render/DeviceFont.h"

#include <array>

#include "render/BrimTextureEngine3D.h"
#include "render/CodePageText.h"

// The lowest byte is taken as red: colour 0x0000FF gives Red 1 and Blue 0, and alpha 128 gives
// about 0.502.
TDrawText MakeDrawText(std::string text, int32_t x, int32_t y, uint32_t colour, int32_t alpha) {
    return {std::move(text),
            x,
            y,
            colour,
            (colour & 255) / 255.0,
            (colour >> 8 & 255) / 255.0,
            (colour >> 16 & 255) / 255.0,
            alpha / 255.0};
}

uint32_t PackColourFractions(double alpha, double red, double green, double blue) {
    auto byte = [](double fraction) -> uint32_t {
        if (fraction > 1) return 255;
        // The negated test also sends NaN to 0. A fraction of 0.5 gives 127.5 + 0.5, which becomes
        // 128.
        if (!(fraction >= 0)) return 0;
        return uint32_t(fraction * 255 + 0.5);
    };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

std::unique_ptr<TDeviceFont> TDeviceFont::Create(platform::GpuDevice& device) {
    std::unique_ptr<platform::SystemFont> face = platform::SystemFont::Open(Height);
    if (!face) return nullptr;
    return std::unique_ptr<TDeviceFont>(new TDeviceFont(device, std::move(face)));
}

TDeviceFont::TDeviceFont(platform::GpuDevice& device, std::unique_ptr<platform::SystemFont> face)
    : Device(device), Face(std::move(face)) {}

TDeviceFont::~TDeviceFont() {
    for (const TTextTexture& kept : Kept)
        Device.ReleaseTexture(kept.Texture);
}

const TDeviceFont::TTextTexture* TDeviceFont::Find(std::string_view text) {
    if (auto found = Index.find(text); found != Index.end()) {
        // Splice moves the node to the front without copying it, so the iterators in Index and the
        // strings their keys view stay valid.
        Kept.splice(Kept.begin(), Kept, found->second);
        return &Kept.front();
    }
    if (text.empty()) return nullptr;
    std::optional<platform::RgbaImage> image = Face->Render(SystemTextToUtf8(text), MaxSide, MaxSide);
    // The count grows even when rendering fails.
    ++Rasterised;
    if (!image) return nullptr;
    platform::GpuTextureId texture = Device.CreateTexture(*image, platform::GpuTextureFormat::RGBA8);
    if (texture == 0) return nullptr;
    const size_t bytes = size_t(image->width) * size_t(image->height) * 4;
    Kept.push_front({std::string(text), texture, image->width, image->height,
                     (bytes + PageBytes - 1) / PageBytes * PageBytes});
    // The key views the node's Text and not the argument, which may not outlive the call.
    Index.emplace(Kept.front().Text, Kept.begin());
    KeptBytes += Kept.front().Bytes;
    Trim();
    return &Kept.front();
}

void TDeviceFont::Trim() {
    // The text just made stays, whatever its size.
    while (Kept.size() > 1 && KeptBytes > MaxTextureBytes) {
        const TTextTexture& oldest = Kept.back();
        KeptBytes -= oldest.Bytes;
        Device.ReleaseTexture(oldest.Texture);
        // The entry is erased before pop_back, because its key views the string that pop_back
        // destroys.
        Index.erase(oldest.Text);
        Kept.pop_back();
    }
}

void TDeviceFont::DrawText(std::string_view text, uint32_t colour, int32_t x, int32_t y, double viewScaleX,
                           double viewScaleY) {
    const TTextTexture* found = Find(text);
    if (!found) return;
    // Pixel centres lie on integer coordinates: the quad's edges lie half a pixel before them, so each texel
    // covers exactly one pixel.
    const float left = float(x) - 0.5f, top = float(y) - 0.5f;
    const float right = left + float(found->Width), bottom = top + float(found->Height);
    // As a strip, these corners form two triangles that cover the rectangle, and texture
    // coordinates 0 to 1 map the whole texture onto it.
    const std::array<platform::GpuVertex, 4> quad{{{left, top, 1, colour, 0, 0},
                                                   {left, bottom, 1, colour, 0, 1},
                                                   {right, top, 1, colour, 1, 0},
                                                   {right, bottom, 1, colour, 1, 1}}};
    platform::DrawState state;
    state.texture = found->Texture;
    state.blend = platform::GpuBlend::Alpha;
    state.filter = platform::GpuFilter::Nearest;
    // This scales back-buffer pixels into game coordinates, which the device projects back. With a
    // 640-wide view on a 1280 back buffer the scale is 0.5, and a 100-pixel text spans 50 units.
    state.world = {float(viewScaleX), 0, 0, float(viewScaleY), 0, 0};
    Device.Draw(quad, platform::GpuPrimitive::TriangleStrip, state);
}

void TBrimSurfaceEngine3D::DrawFontText(std::string_view text, uint32_t colour, int32_t x, int32_t y) {
    if (!Font || !Device) return;
    // The device maps the view onto the back buffer; text stays in back-buffer pixels.
    const TSize view = FullScreen ? InitSize : WSize;
    double scaleX = 1, scaleY = 1;
    if (view.Width > 0 && view.Height > 0) {
        scaleX = double(view.Width) / Device->BackBufferWidth();
        scaleY = double(view.Height) / Device->BackBufferHeight();
    }
    Font->DrawText(text, colour, x, y, scaleX, scaleY);
}
