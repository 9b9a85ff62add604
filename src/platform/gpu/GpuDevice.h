#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

// The graphics device of the sprite renderer, over OpenGL 3.3 core on an SDL window. It keeps the behaviour
// the engine was written against: a back buffer of a chosen size (the window's own framebuffer when the sizes
// agree, else a texture presented stretched to the window), an orthographic projection of a view size onto
// it, pixel centres on integer coordinates with the top-left fill rule, the 24-byte engine vertex, alpha or
// additive blending, a texture-factor colour operation and nearest or linear sampling.
//
// Draws with equal state are batched: their vertices are transformed by the world matrix on the CPU, appended
// to one streaming buffer, and flushed as one draw call when the state changes, before a read-back and at the
// end of the frame. The pixels are those of one draw call per primitive, in the same order.
namespace platform {

// The window the device draws into; it must have been created with SDL_WINDOW_OPENGL.
using WindowHandle = SDL_Window*;

// Position in game coordinates (z is carried but not used), colour as 0xAARRGGBB (byte 0 blue), texture
// coordinates 0..1 across the whole texture.
struct GpuVertex {
    float x = 0, y = 0, z = 1;
    uint32_t colour = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(GpuVertex) == 24);

enum class GpuPrimitive { TriangleStrip, TriangleFan, LineStrip };

enum class GpuBlend {
    None,
    Alpha,    // source × source alpha + destination × (1 − source alpha)
    Additive, // source × source alpha + destination
};

enum class GpuColourOp {
    Modulate,      // texture colour × vertex colour; a draw without texture shows the vertex colour
    TextureFactor, // the flat colour of the texture factor; alpha stays texture alpha × vertex alpha
};

enum class GpuFilter { Nearest, Linear };

// Row-vector 2D affine transform: x' = x·m11 + y·m21 + m41, y' = x·m12 + y·m22 + m42.
struct GpuMatrix {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, m41 = 0, m42 = 0;
    bool operator==(const GpuMatrix&) const = default;
};

// Back-buffer pixels, right and bottom exclusive. An empty or inverted rectangle lets nothing through.
struct GpuRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const GpuRect&) const = default;
};

using GpuTextureId = uint32_t; // 0 is no texture

struct DrawState {
    GpuTextureId texture = 0;
    GpuBlend blend = GpuBlend::None;
    GpuColourOp colourOp = GpuColourOp::Modulate;
    uint32_t textureFactor = 0; // 0x00RRGGBB, used by GpuColourOp::TextureFactor
    GpuFilter filter = GpuFilter::Nearest;
    std::optional<GpuRect> scissor;
    GpuMatrix world;
};

enum class GpuTextureFormat {
    RGBA8,    // 8 bits per channel
    A4R4G4B4, // 4 bits per channel
};

// The level of 0..15 an 8-bit channel keeps in a texture of 4 bits per channel: the nearest one. It reads
// back as level × 17.
constexpr uint8_t FourBitLevel(uint8_t value) {
    return uint8_t((value * 15 + 127) / 255);
}

// Pixels of an image or a texture, top row first, 4 bytes per pixel in the order red, green, blue, alpha.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

enum class GpuStatus {
    Ok,
    Lost,       // a full-screen window is minimized or without focus; nothing can be drawn
    NeedsReset, // usable again after Reset
};

class GpuDevice {
public:
    // Makes an OpenGL context on the window and a back buffer of the given size. None on failure, with the
    // reason in LastError().
    static std::unique_ptr<GpuDevice> Create(WindowHandle window, int backBufferWidth, int backBufferHeight,
                                             bool fullScreen);
    static const std::string& LastError();
    ~GpuDevice();
    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;

    GpuStatus Status();
    // Makes the device usable again with a back buffer of the given size. Every texture must have been
    // released before. False when the device cannot be rebuilt.
    bool Reset(int backBufferWidth, int backBufferHeight);

    int BackBufferWidth() const { return BackWidth; }
    int BackBufferHeight() const { return BackHeight; }
    // Game coordinates (0, 0)..(width, height) fill the whole back buffer.
    void SetViewSize(float width, float height);

    // Clears the whole back buffer to 0xAARRGGBB.
    void Clear(uint32_t colour);
    void BeginFrame();
    void EndFrame();
    // Waits until the driver has drawn everything submitted so far, so that a measurement that follows is
    // not sharing the processor with a software rasteriser still at work on earlier frames.
    void Finish();
    // Shows the back buffer in the window, scaled to the window's drawable size, waiting for the display's
    // vertical retrace where the display has one. What the back buffer holds afterwards is undefined: read a
    // frame before presenting it.
    void Present();

    void Draw(std::span<const GpuVertex> vertices, GpuPrimitive primitive, const DrawState& state);

    // The largest side of a texture the driver accepts.
    int MaxTextureSize();
    // None (0) for an empty image or one with a side above MaxTextureSize().
    GpuTextureId CreateTexture(const RgbaImage& image, GpuTextureFormat format);
    void ReleaseTexture(GpuTextureId texture);
    // Size of the texture's top level; 0, 0 for no texture.
    std::pair<int, int> TextureSize(GpuTextureId texture) const;
    std::optional<GpuTextureFormat> TextureFormat(GpuTextureId texture) const;
    // The texels as the device holds them (4-bit channels widened to 8 bits).
    std::optional<RgbaImage> ReadTexture(GpuTextureId texture);
    // The back buffer as drawn so far (this frame's, until it is presented), alpha 255 (the back buffer has
    // no alpha channel of its own).
    RgbaImage ReadFrame();

    // Draw calls issued to OpenGL since the last BeginFrame (for measurements).
    int DrawCallsThisFrame() const { return DrawCalls; }
    // Total local video memory in bytes of the renderer that draws into the window, as the renderer reports
    // it or estimated. Asks through a short-lived context of its own, so no device is needed.
    static uint64_t VideoMemory(WindowHandle window);
    // OpenGL has no separate managed copies to drop: the driver pages textures by itself. Kept so the
    // engine's request has a place to go; it only flushes pending draws.
    void EvictManagedResources();

private:
    struct Resources;
    GpuDevice(WindowHandle window, bool fullScreen);
    bool CreateContext();
    bool CreateBackBuffer(int width, int height);
    std::pair<int, int> WindowFramebufferSize() const;
    bool DrawsIntoWindow() const;
    void SelectTarget();
    void DeleteStretchedBackBuffer();
    void DestroyContext();
    void Flush();
    void ApplyState(const DrawState& state);
    void AppendVertices(std::span<const GpuVertex> vertices, GpuPrimitive primitive, const GpuMatrix& world);
    static int WatchWindow(void* device, SDL_Event* event);

    WindowHandle Window;
    bool FullScreen;
    bool Focused = true;
    bool Minimized = false;
    bool WasLost = false;
    bool ResetSeen = false;
    int BackWidth = 0, BackHeight = 0;
    float ViewWidth = 1, ViewHeight = 1;
    int DrawCalls = 0;
    std::unique_ptr<Resources> Gl;
};

// Byte order helpers for the 0xAARRGGBB colour of a vertex.
constexpr uint32_t PackColour(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

} // namespace platform
