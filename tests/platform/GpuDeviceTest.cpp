/*
 * Draws through a GpuDevice on SDL's offscreen window and reads the frame back, checking pixel
 * coverage, view scaling, texture sampling, colour operations, blending, scissor, world matrix,
 * primitive kinds, batching, texture precision and release, resets, loss of full-screen devices,
 * and memory over many presented frames. The fixture makes a windowed 160×100 device, begins a
 * frame and clears it to Blue, so any pixel a test leaves alone reads (0, 0, 255). The helpers
 * build four-vertex strip quads and draw states that differ from the default in one field, so each
 * test changes only what it checks.
 */
#include "platform/gpu/GpuDevice.h"

#include "OffscreenWindow.h"
#include "platform/files/FileSystem.h"
#include "platform/gpu/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// PackColour takes alpha first, then red, green and blue, as the read-back values show: Blue reads
// (0, 0, 255), and PackColour(255, 255, 0, 0) draws red.
constexpr uint32_t Blue = PackColour(255, 0, 0, 255);
constexpr uint32_t White = PackColour(255, 255, 255, 255);

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Rows are packed top to bottom with four bytes a pixel in RGBA order, and alpha is dropped; the
// size_t casts keep the offset out of int overflow. Example: (159, 99) in a 160-wide frame starts
// at (99 × 160 + 159) × 4 = 63996.
Rgb PixelAt(const RgbaImage& image, int x, int y) {
    const uint8_t* p = image.pixels.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

// The order left-top, left-bottom, right-top, right-bottom makes a triangle strip of two triangles
// that together fill the rectangle; the default texture coordinates span the whole texture.
std::array<GpuVertex, 4> Quad(float left, float top, float right, float bottom, uint32_t colour, float u0 = 0,
                              float v0 = 0, float u1 = 1, float v1 = 1) {
    return {{{left, top, 1, colour, u0, v0},
             {left, bottom, 1, colour, u0, v1},
             {right, top, 1, colour, u1, v0},
             {right, bottom, 1, colour, u1, v1}}};
}

// Repeats the four bytes width × height times into an empty pixel vector, so a 4×4 image gets 64
// bytes.
RgbaImage Solid(int width, int height, std::array<uint8_t, 4> rgba) {
    RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
    return image;
}

DrawState Textured(GpuTextureId texture) {
    DrawState state;
    state.texture = texture;
    return state;
}

DrawState Blended(GpuBlend blend) {
    DrawState state;
    state.blend = blend;
    return state;
}

DrawState Clipped(GpuRect scissor) {
    DrawState state;
    state.scissor = scissor;
    return state;
}

class GpuDeviceTest : public ::testing::Test {
protected:
    // The device is created with its back buffer at 160×100 and not full screen; Clear is called
    // after BeginFrame so every test starts from the same blue frame.
    void SetUp() override {
        ASSERT_NE(OffscreenWindow(), nullptr) << SDL_GetError();
        Device = GpuDevice::Create(OffscreenWindow(), 160, 100, false);
        ASSERT_NE(Device, nullptr) << GpuDevice::LastError();
        Device->BeginFrame();
        Device->Clear(Blue);
    }
    std::unique_ptr<GpuDevice> Device;
};

} // namespace

TEST_F(GpuDeviceTest, ClearFillsTheBackBuffer) {
    RgbaImage frame = Device->ReadFrame();
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.height, 100);
    EXPECT_EQ(PixelAt(frame, 0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 159, 99), (Rgb{0, 0, 255}));
    // The fourth byte of the first pixel is its alpha, which the clear leaves opaque.
    EXPECT_EQ(frame.pixels[3], 255);
}

// Pixel centres lie on integer coordinates: a quad from 10.5 to 109.5 covers the pixels 11 to 109.
TEST_F(GpuDeviceTest, QuadCoversThePixelsWhoseCentresItContains) {
    Device->SetViewSize(160, 100);
    auto quad = Quad(10.5f, 20.5f, 109.5f, 69.5f, White);
    Device->Draw(quad, GpuPrimitive::TriangleStrip, {});
    RgbaImage frame = Device->ReadFrame();
    EXPECT_EQ(PixelAt(frame, 10, 40), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 11, 40), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 109, 40), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 110, 40), (Rgb{0, 0, 255}));
    // The same rule vertically: 20.5 to 69.5 covers the rows 21 to 69.
    EXPECT_EQ(PixelAt(frame, 50, 20), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 50, 21), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 50, 69), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 50, 70), (Rgb{0, 0, 255}));
}

// A view half the back buffer's size is scaled up to fill it.
TEST_F(GpuDeviceTest, ViewSizeScalesToTheBackBuffer) {
    // An 80×50 view doubles every coordinate, so the quad's left edge at 39.5 lands at 79 in the
    // back buffer: pixel 78 stays blue and 80 is white, and the view corner (80, 50) reaches pixel
    // 159, 99.
    Device->SetViewSize(80, 50);
    auto quad = Quad(39.5f, 0, 80, 50, White);
    Device->Draw(quad, GpuPrimitive::TriangleStrip, {});
    RgbaImage frame = Device->ReadFrame();
    EXPECT_EQ(PixelAt(frame, 78, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 80, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 159, 99), (Rgb{255, 255, 255}));
}

TEST_F(GpuDeviceTest, TexturedQuadSamplesTheNearestTexel) {
    // Two by two texels in RGBA order: red, green on the top row, blue, white below.
    RgbaImage texture{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    GpuTextureId id = Device->CreateTexture(texture, GpuTextureFormat::RGBA8);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Device->TextureSize(id), std::make_pair(2, 2));
    Device->Clear(PackColour(255, 0, 0, 0));
    // On a 40×40 quad each texel covers a 20×20 block, so (5, 5) falls in red, (30, 5) in green,
    // (5, 30) in blue and (30, 30) in white.
    auto quad = Quad(0, 0, 40, 40, White);
    Device->Draw(quad, GpuPrimitive::TriangleStrip, Textured(id));
    RgbaImage frame = Device->ReadFrame();
    EXPECT_EQ(PixelAt(frame, 5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 30, 5), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(frame, 5, 30), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 30, 30), (Rgb{255, 255, 255}));
}

TEST_F(GpuDeviceTest, ColourOperationsAndBlending) {
    GpuTextureId half = Device->CreateTexture(Solid(4, 4, {255, 255, 255, 128}), GpuTextureFormat::RGBA8);
    ASSERT_NE(half, 0u);
    GpuTextureId opaque = Device->CreateTexture(Solid(4, 4, {200, 200, 200, 255}), GpuTextureFormat::RGBA8);
    ASSERT_NE(opaque, 0u);
    // A black, opaque clear, so only what is drawn shows up in the checks below.
    Device->Clear(PackColour(255, 0, 0, 0));
    // Modulate: texture × vertex colour.
    auto tinted = Quad(0, 0, 10, 10, PackColour(255, 255, 0, 0));
    Device->Draw(tinted, GpuPrimitive::TriangleStrip, Textured(opaque));
    // Texture factor: flat colour inside the texture's alpha, blended by that alpha.
    auto flat = Quad(20, 0, 30, 10, White);
    DrawState factor = Textured(half);
    factor.blend = GpuBlend::Alpha;
    factor.colourOp = GpuColourOp::TextureFactor;
    factor.textureFactor = 0x00FF00;
    Device->Draw(flat, GpuPrimitive::TriangleStrip, factor);
    // Additive: source × alpha + destination.
    auto red = Quad(40, 0, 50, 10, PackColour(255, 255, 0, 0));
    auto green = Quad(40, 0, 50, 10, PackColour(255, 0, 255, 0));
    Device->Draw(red, GpuPrimitive::TriangleStrip, {});
    Device->Draw(green, GpuPrimitive::TriangleStrip, Blended(GpuBlend::Additive));
    // No blending: the vertex alpha does not matter.
    auto see = Quad(60, 0, 70, 10, PackColour(0, 0, 0, 255));
    Device->Draw(see, GpuPrimitive::TriangleStrip, {});
    RgbaImage frame = Device->ReadFrame();
    // The opaque grey texel 200 times the red vertex colour gives (200, 0, 0).
    EXPECT_EQ(PixelAt(frame, 5, 5), (Rgb{200, 0, 0}));
    Rgb f = PixelAt(frame, 25, 5);
    EXPECT_EQ(f.r, 0);
    // The flat green is blended by the texture's alpha of 128 over black, giving about 128 in
    // green and nothing in red.
    EXPECT_NEAR(f.g, 128, 1);
    // The red quad drawn first plus the additive green quad on top gives (255, 255, 0).
    EXPECT_EQ(PixelAt(frame, 45, 5), (Rgb{255, 255, 0}));
    // The blue quad has alpha 0 yet covers the black fully, since nothing is blended without a
    // blend state.
    EXPECT_EQ(PixelAt(frame, 65, 5), (Rgb{0, 0, 255}));
}

TEST_F(GpuDeviceTest, ScissorAndWorldMatrix) {
    auto quad = Quad(0, 0, 20, 20, White);
    // The scissor reads as left, top, right and bottom, right and bottom excluded: pixel 5 is
    // drawn, 15 is not.
    DrawState clipped = Clipped({5, 5, 15, 15});
    Device->Draw(quad, GpuPrimitive::TriangleStrip, clipped);
    DrawState moved;
    // A translation by (100, 50) moves the 20×20 quad to the pixels 100 to 119 and 50 to 69, which
    // the checks at 99/101 and 119/121 bracket.
    moved.world = {1, 0, 0, 1, 100, 50};
    Device->Draw(quad, GpuPrimitive::TriangleStrip, moved);
    // A scissor whose right edge lies left of its left edge lets nothing through: the full-frame
    // red quad leaves every checked pixel without red.
    DrawState inverted = Clipped({50, 0, 40, 100});
    auto everywhere = Quad(0, 0, 160, 100, PackColour(255, 255, 0, 0));
    Device->Draw(everywhere, GpuPrimitive::TriangleStrip, inverted);
    RgbaImage frame = Device->ReadFrame();
    EXPECT_EQ(PixelAt(frame, 4, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 5, 10), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 14, 14), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 15, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 99, 60), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 101, 51), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 119, 69), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 121, 71), (Rgb{0, 0, 255}));
}

TEST_F(GpuDeviceTest, FanAndLineStrip) {
    std::array<GpuVertex, 4> fan{
        {{0, 0, 1, White}, {20, 0, 1, White}, {20, 20, 1, White}, {0, 20, 1, White}}};
    Device->Draw(fan, GpuPrimitive::TriangleFan, {});
    std::array<GpuVertex, 2> line{{{30, 40, 1, White}, {60, 40, 1, White}}};
    Device->Draw(line, GpuPrimitive::LineStrip, {});
    RgbaImage frame = Device->ReadFrame();
    // These two pixels lie on either side of the diagonal from (0, 0) to (20, 20), so they sit in
    // the fan's two different triangles.
    EXPECT_EQ(PixelAt(frame, 3, 17), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 17, 3), (Rgb{255, 255, 255}));
    // The line along y = 40 colours its own row only; two rows below stays blue.
    EXPECT_EQ(PixelAt(frame, 45, 40), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 45, 42), (Rgb{0, 0, 255}));
}

// Equal states merge into one draw call; the order of overlapping primitives is kept across state changes.
TEST_F(GpuDeviceTest, BatchesRunsOfEqualState) {
    GpuTextureId texture = Device->CreateTexture(Solid(2, 2, {255, 255, 255, 255}), GpuTextureFormat::RGBA8);
    Device->BeginFrame();
    DrawState lowered = Textured(texture);
    lowered.world = {1, 0, 0, 1, 0, 50};
    // A hundred quads with one equal state; the single draw call counted after EndFrame shows they
    // were merged into one batch.
    for (int i = 0; i < 100; ++i) {
        auto quad = Quad(float(i), 0, float(i) + 1, 1, White);
        Device->Draw(quad, GpuPrimitive::TriangleStrip, lowered);
    }
    Device->EndFrame();
    EXPECT_EQ(Device->DrawCallsThisFrame(), 1);

    Device->BeginFrame();
    auto under = Quad(0, 0, 30, 30, PackColour(255, 255, 0, 0));
    auto over = Quad(10, 10, 20, 20, PackColour(255, 0, 255, 0));
    Device->Draw(under, GpuPrimitive::TriangleStrip, {});
    // A green vertex colour over a white texture draws green.
    Device->Draw(over, GpuPrimitive::TriangleStrip, Textured(texture));
    // The third draw repeats the first state but with a scissor, so it stays a separate call and
    // is drawn last: the count is 3, (11, 11) turns red again inside the 12×12 scissor, and (15,
    // 15), outside it, keeps the green.
    Device->Draw(under, GpuPrimitive::TriangleStrip, Clipped({0, 0, 12, 12}));
    Device->EndFrame();
    EXPECT_EQ(Device->DrawCallsThisFrame(), 3);
    RgbaImage frame = Device->ReadFrame();
    EXPECT_EQ(PixelAt(frame, 15, 15), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(frame, 11, 11), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 5, 5), (Rgb{255, 0, 0}));
}

TEST_F(GpuDeviceTest, TexturesReadBackInTheirOwnPrecision) {
    RgbaImage pixels{2, 1, {255, 128, 0, 255, 17, 34, 51, 0}};
    GpuTextureId full = Device->CreateTexture(pixels, GpuTextureFormat::RGBA8);
    GpuTextureId four = Device->CreateTexture(pixels, GpuTextureFormat::A4R4G4B4);
    ASSERT_NE(full, 0u);
    ASSERT_NE(four, 0u);
    EXPECT_EQ(Device->ReadTexture(full)->pixels, pixels.pixels);
    // Four bits a channel: 128 comes back as 136 = 8 × 17, while 255, 0, 17, 34 and 51, already
    // multiples of 17, come back unchanged.
    EXPECT_EQ(Device->ReadTexture(four)->pixels, (std::vector<uint8_t>{255, 136, 0, 255, 17, 34, 51, 0}));
    EXPECT_EQ(Device->TextureFormat(four), GpuTextureFormat::A4R4G4B4);
    // Released right after a look-up, and its name possibly given again to a texture of another size.
    EXPECT_EQ(Device->TextureSize(full), std::make_pair(2, 1));
    Device->ReleaseTexture(full);
    EXPECT_EQ(Device->TextureSize(full), std::make_pair(0, 0));
    EXPECT_FALSE(Device->ReadTexture(full).has_value());
    GpuTextureId wider = Device->CreateTexture(RgbaImage{3, 1, std::vector<uint8_t>(12, 255)},
                                               GpuTextureFormat::RGBA8);
    EXPECT_EQ(Device->TextureSize(wider), std::make_pair(3, 1));
    // An empty image yields the id 0, the value the other tests treat as failure.
    EXPECT_EQ(Device->CreateTexture(RgbaImage{0, 0, {}}, GpuTextureFormat::RGBA8), 0u);
}

TEST_F(GpuDeviceTest, WindowedDeviceIsUsableAndResets) {
    EXPECT_EQ(Device->Status(), GpuStatus::Ok);
    // The new back buffer size shows in both the width and the frame read back.
    ASSERT_TRUE(Device->Reset(64, 32));
    EXPECT_EQ(Device->BackBufferWidth(), 64);
    EXPECT_EQ(Device->ReadFrame().height, 32);
    EXPECT_GT(GpuDevice::VideoMemory(OffscreenWindow()), 0u);
    EXPECT_EQ(Device->ReadFrame().width, 64);
    Device->Present();
}

// A back buffer of the window's size is drawn into the window itself, any other through a texture. SDL's
// offscreen driver keeps a window's surface at the size the window was created with, so a window grown to the
// back buffer's size afterwards needs the texture all the same. Either way the frame read back is the whole
// frame, the same pixels.
TEST(GpuDeviceTarget, WindowOfTheBackBufferSizeAndGrownWindowGiveTheSameFrame) {
    ASSERT_NE(OffscreenWindow(), nullptr);
    // Created once and never destroyed; made 300×150 and then resized to 320×200, so its size
    // matches the back buffer while its surface stays at the first size.
    static SDL_Window* const grown = [] {
        SDL_Window* window = SDL_CreateWindow("grown", 0, 0, 300, 150, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) SDL_SetWindowSize(window, 320, 200);
        return window;
    }();
    ASSERT_NE(grown, nullptr);
    std::vector<RgbaImage> frames;
    for (SDL_Window* window : {OffscreenWindow(), grown}) {
        std::unique_ptr<GpuDevice> device = GpuDevice::Create(window, 320, 200, false);
        ASSERT_NE(device, nullptr) << GpuDevice::LastError();
        device->BeginFrame();
        device->Clear(Blue);
        auto top = Quad(0, 0, 320, 10, White), corner = Quad(300, 180, 320, 200, White);
        device->Draw(top, GpuPrimitive::TriangleStrip, {});
        device->Draw(corner, GpuPrimitive::TriangleStrip, {});
        frames.push_back(device->ReadFrame());
        device->Present();
    }
    for (const RgbaImage& frame : frames) {
        EXPECT_EQ(PixelAt(frame, 5, 0), (Rgb{255, 255, 255}));
        EXPECT_EQ(PixelAt(frame, 5, 10), (Rgb{0, 0, 255}));
        EXPECT_EQ(PixelAt(frame, 319, 199), (Rgb{255, 255, 255}));
    }
    // Besides the spot checks, both ways give byte-identical frames.
    EXPECT_TRUE(frames[0].pixels == frames[1].pixels);
}

namespace {
// The status is read right after, without pumping events, so the event must take effect as it is
// pushed; the flush then empties it from the queue so later code does not receive it.
void SendWindowEvent(SDL_Window* window, Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
    SDL_FlushEvent(SDL_WINDOWEVENT);
}
} // namespace

// A full-screen device is lost while its window is without the focus or minimized, and needs a reset once the
// window is back. A window that never had the focus (the offscreen driver gives none) is not lost, so headless
// full-screen games draw; a windowed device ignores the focus.
TEST(GpuDeviceStatus, FullScreenDeviceIsLostWhileTheWindowIsAway) {
    ASSERT_NE(OffscreenWindow(), nullptr);
    // The test relies on the window starting without the input focus, the case the comment above
    // says must not count as lost.
    ASSERT_EQ(SDL_GetWindowFlags(OffscreenWindow()) & SDL_WINDOW_INPUT_FOCUS, 0u);
    std::unique_ptr<GpuDevice> full = GpuDevice::Create(OffscreenWindow(), 64, 48, true);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Status(), GpuStatus::Ok);

    SendWindowEvent(OffscreenWindow(), SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(full->Status(), GpuStatus::Lost);
    // A second read stays Lost: asking for the status does not change it.
    EXPECT_EQ(full->Status(), GpuStatus::Lost);
    SendWindowEvent(OffscreenWindow(), SDL_WINDOWEVENT_FOCUS_GAINED);
    // Getting the focus back gives NeedsReset rather than Ok; only the Reset below returns the
    // device to Ok.
    EXPECT_EQ(full->Status(), GpuStatus::NeedsReset);
    ASSERT_TRUE(full->Reset(64, 48));
    EXPECT_EQ(full->Status(), GpuStatus::Ok);

    // Minimizing loses the device just as losing the focus does.
    SendWindowEvent(OffscreenWindow(), SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(full->Status(), GpuStatus::Lost);
    SendWindowEvent(OffscreenWindow(), SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(full->Status(), GpuStatus::NeedsReset);
    full.reset();

    std::unique_ptr<GpuDevice> windowed = GpuDevice::Create(OffscreenWindow(), 64, 48, false);
    ASSERT_NE(windowed, nullptr);
    SendWindowEvent(OffscreenWindow(), SDL_WINDOWEVENT_FOCUS_LOST);
    // A windowed device stays Ok without the focus.
    EXPECT_EQ(windowed->Status(), GpuStatus::Ok);
    SendWindowEvent(OffscreenWindow(), SDL_WINDOWEVENT_FOCUS_GAINED);
}

TEST_F(GpuDeviceTest, ScreenshotOfATexturedScene) {
    Device->SetViewSize(160, 100);
    RgbaImage checker{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t v = (x + y) % 2 ? 255 : 0;
            checker.pixels.insert(checker.pixels.end(), {v, uint8_t(255 - v), 128, 255});
        }
    GpuTextureId texture = Device->CreateTexture(checker, GpuTextureFormat::RGBA8);
    // Texture coordinates from 0.5/8 to 7.5/8 run between the outer texel centres, so linear
    // filtering blends neighbouring texels and never reaches past the texture's edge.
    auto quad = Quad(20.5f, 10.5f, 99.5f, 89.5f, White, 0.5f / 8, 0.5f / 8, 7.5f / 8, 7.5f / 8);
    DrawState smooth = Textured(texture);
    smooth.filter = GpuFilter::Linear;
    Device->Draw(quad, GpuPrimitive::TriangleStrip, smooth);
    // The additive red glow overlaps the checker's right side, adding blended pixels to the shot.
    auto glow = Quad(90, 30, 150, 70, PackColour(128, 255, 255, 0));
    Device->Draw(glow, GpuPrimitive::TriangleStrip, Blended(GpuBlend::Additive));
    RgbaImage frame = Device->ReadFrame();
    auto path = std::filesystem::temp_directory_path() / "brim-gpu-device-test.png";
    ASSERT_TRUE(SavePng(frame, path.string()));
    std::optional<std::string> bytes = ReadWholeFile(path.string());
    ASSERT_TRUE(bytes.has_value());
    std::optional<RgbaImage> again = DecodeImage(*bytes, "shot.png", Device->MaxTextureSize());
    ASSERT_TRUE(again.has_value());
    // The PNG, saved and decoded again, must give the frame byte for byte, alpha included.
    EXPECT_EQ(again->pixels, frame.pixels);
}

namespace {
// Resident memory of this process in bytes.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second number in statm is the resident size in pages.
    statm >> pages >> resident;
    // Counted as pages of 4096 bytes.
    return resident * 4096;
}
} // namespace

// Presenting on the offscreen driver's surface must hand each frame to the driver: nothing is shown there,
// and frames the driver never finishes keep their commands and buffers. Frames of a few changes of state and
// a short-lived texture, presented there, leave the memory where it was; frames kept queued grew it by about
// 50 KB each.
TEST(GpuDevicePresent, OffscreenFramesKeepMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
    // Without this skip the growth check below would fail under the address sanitizer.
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so the resident size grows regardless";
#endif
    ASSERT_NE(OffscreenWindow(), nullptr);
    std::unique_ptr<GpuDevice> device = GpuDevice::Create(OffscreenWindow(), 320, 200, false);
    ASSERT_NE(device, nullptr) << GpuDevice::LastError();
    const RgbaImage text = Solid(64, 16, {255, 255, 255, 255});
    auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            device->BeginFrame();
            device->Clear(Blue);
            GpuTextureId texture = device->CreateTexture(text, GpuTextureFormat::RGBA8);
            for (int i = 0; i < 20; ++i) {
                // Alternating textured and alpha-blended states give each frame twenty state
                // changes, each with its own draw.
                auto quad = Quad(float(i * 10), 0, float(i * 10 + 64), 16, White);
                device->Draw(quad, GpuPrimitive::TriangleStrip,
                             i % 2 ? Textured(texture) : Blended(GpuBlend::Alpha));
            }
            device->EndFrame();
            // Released after EndFrame and before Present, so each frame's texture lives only
            // within that frame.
            device->ReleaseTexture(texture);
            device->Present();
        }
    };
    // A hundred warm-up frames come before the first reading, so one-time allocations are not
    // counted as growth.
    frames(100);
    // Finish waits for the queued work, so both readings are taken with no frames in flight.
    device->Finish();
    const long before = ResidentBytes();
    frames(2000);
    device->Finish();
    // At about 50 KB a queued frame, 2000 frames would grow memory by about 98 MB; staying under
    // 40 MB shows the frames are handed on and freed.
    EXPECT_LT(ResidentBytes() - before, 40L << 20);
}
