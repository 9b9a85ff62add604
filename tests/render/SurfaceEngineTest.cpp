/*
 * Checks the engine's display-mode helpers and how an engine is built and its device set up. Plain
 * tests cover ChooseFullScreenMode, FilterDisplayModes, FormatName and the constructor's sizes.
 * The fixture tests call InitD3D on an offscreen window. They check the windowed flag it writes
 * back, the back-buffer size, the log lines, and what a second InitD3D keeps or drops.
 */
#include "RenderTestSupport.h"

using platform::DisplayMode;

// A requested 1024 × 768 is met by itself or by the 1.25 and 1.5 multiples 1280 × 960 and 1536 ×
// 1152. The largest available one wins in any list order. With no fit the call returns false and
// leaves chosen at width 0.
TEST(SurfaceEngineModes, FullScreenSearchPrefersTheLargerMultiples) {
    const DisplayMode exact{1024, 768, 0, 22}, quarter{1280, 960, 0, 22}, half{1536, 1152, 0, 22};
    struct Case {
        std::vector<DisplayMode> modes;
        bool found;
        int width;
    };
    const Case cases[] = {
        {{exact}, true, 1024},
        {{exact, quarter}, true, 1280},
        {{half, exact, quarter}, true, 1536},
        {{DisplayMode{800, 600, 0, 22}}, false, 0},
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        DisplayMode chosen{};
        EXPECT_EQ(ChooseFullScreenMode(c.modes, 1024, 768, chosen), c.found);
        EXPECT_EQ(chosen.width, c.width);
    }
}

// 1.25 × 1366 = 1707.5 rounds to the even 1708.
TEST(SurfaceEngineModes, ScaledSizesRoundHalfToEven) {
    // 1.25 × 768 = 960 exactly, so only the width's rounding decides the match. 1707.5 rounds to
    // 1708, not 1707.
    DisplayMode chosen{};
    EXPECT_TRUE(ChooseFullScreenMode({{1708, 960, 0, 22}}, 1366, 768, chosen));
    EXPECT_FALSE(ChooseFullScreenMode({{1707, 960, 0, 22}}, 1366, 768, chosen));
}

TEST(SurfaceEngineModes, ModeListHasNoRepeatsNorSmallModes) {
    // Two refresh rates of 1024 × 768 merge into one entry with refreshRate 0. Modes narrower than
    // 640 or lower than 400 are dropped. So is the mode whose last field is 23 rather than the 22
    // passed in. The order of the rest is kept.
    std::vector<DisplayMode> reported{{1024, 768, 60, 22}, {1024, 768, 75, 22}, {639, 480, 0, 22},
                                      {800, 399, 0, 22},   {640, 400, 0, 22},   {1280, 1024, 0, 23}};
    std::vector<DisplayMode> kept = FilterDisplayModes(reported, 22);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].width, 1024);
    EXPECT_EQ(kept[0].refreshRate, 0);
    EXPECT_EQ(kept[1].width, 640);
    EXPECT_EQ(kept[1].height, 400);
}

TEST(SurfaceEngineModes, FormatNames) {
    // Codes without a name give an empty string (32, 81), whereas 0 gives "UNKNOWN".
    const std::pair<int32_t, const char*> cases[] = {
        {0, "UNKNOWN"},      {20, "R8G8B8"}, {22, "X8R8G8B8"}, {26, "A4R4G4B4"},
        {31, "A2B10G10R10"}, {32, ""},       {34, "G16R16"},   {70, "D3DFMT_D16_LOCKABLE"},
        {80, "D3DFMT_D16"},  {81, ""}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(TBrimSurfaceEngine3D::FormatName(code), name) << code;
}

TEST(SurfaceEngineCreate, OverrideSizeReplacesTheWindowSize) {
    // The override size 800 × 600 replaces the window size 1280 × 1024. An override with a zero
    // height is ignored, so the window size stays.
    TBrimSurfaceEngine3D overridden(1920, 1080, false, 800, 600, 1280, 1024, "data\\");
    EXPECT_EQ(overridden.WSize, (TSize{800, 600}));
    TBrimSurfaceEngine3D half(1920, 1080, false, 800, 0, 1280, 1024, "data\\");
    EXPECT_EQ(half.WSize, (TSize{1280, 1024}));
    EXPECT_EQ(half.FullScreenSize, (TSize{0, 0}));
    EXPECT_TRUE(half.PreLoadInMemory);
    EXPECT_FALSE(half.ForceLinearFilter);
    EXPECT_EQ(half.FindSurface("a.png"), -1);
    EXPECT_EQ(half.FindTexture("a.png"), -1);
    int32_t width = 7, height = 9;
    // An unknown name leaves the output values as they were (7 and 9).
    half.GetSurfaceSize("a.png", width, height);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
}

class SurfaceEngineTest : public RenderTest {};

TEST_F(SurfaceEngineTest, WindowedBackBufferIsTheOverrideSize) {
    auto overridden = std::make_unique<TBrimSurfaceEngine3D>(0, 0, false, 160, 120, 320, 200, "data\\");
    bool windowed = false;
    size_t log = LogSize();
    // InitD3D writes back the windowed flag. The back buffer takes the 160 × 120 override, while
    // InitSize keeps the requested 320 × 200.
    ASSERT_EQ(overridden->InitD3D(OffscreenWindow(), 320, 200, windowed), 0);
    EXPECT_TRUE(windowed);
    EXPECT_EQ(overridden->PresentParams.BackBufferWidth, 160);
    EXPECT_EQ(overridden->Device->BackBufferWidth(), 160);
    EXPECT_EQ(overridden->Device->BackBufferHeight(), 120);
    EXPECT_EQ(overridden->InitSize, (TSize{320, 200}));
    EXPECT_EQ(overridden->ScreenWidth, 160);
    EXPECT_GT(overridden->VidMem, 0u);
    std::string lines = LogSince(log);
    // Each line is searched as a substring anywhere in the log written since the call.
    for (const char* expected :
         {" TBrimSurfaceEngine3D.InitD3D VidMem=", "InitD3D start FullScreen=False width=320 height=200",
          "Direct3DCreate9 ScreenWidth=160 ScreenHeight=120", "BuildDeviceList AdapterCount=1",
          "pAdapter^.d3ddmDesktop=UNKNOWN", "d3ddm.Format=X8R8G8B8", "SetDeviceParams 0 160 120 FullScreen=0",
          "SetDeviceParams 160 120"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected;
}

// The offscreen desktop is 1024 × 768 with that one mode: full screen finds it and fills the desktop.
TEST_F(SurfaceEngineTest, FullScreenUsesTheDesktopSize) {
    auto full = std::make_unique<TBrimSurfaceEngine3D>(0, 0, true, 0, 0, 1280, 1024, "data\\");
    bool windowed = true;
    ASSERT_EQ(full->InitD3D(OffscreenWindow(), 512, 384, windowed), 0);
    EXPECT_FALSE(windowed);
    platform::DisplayMode desktop = platform::DesktopDisplayMode();
    EXPECT_EQ(full->FullScreenSize, (TSize{desktop.width, desktop.height}));
    EXPECT_EQ(full->Device->BackBufferWidth(), desktop.width);
    EXPECT_EQ(full->PresentParams.SwapEffect, 2);
    // MouseScaleX maps desktop pixels back to the 512 game units.
    EXPECT_DOUBLE_EQ(full->MouseScaleX, 512.0 / desktop.width);
    // The view is InitSize: game coordinates 0..512 fill the whole back buffer.
    full->Device->BeginFrame();
    full->Device->Clear(platform::PackColour(255, 0, 0, 0));
    // A rectangle from game x 256 to 512 covers the right half of the desktop, which shows the
    // view is stretched to the back buffer.
    full->PaintLine(255, 0xFFFFFF, 256, 0, 512, 384, true);
    platform::RgbaImage frame = full->Device->ReadFrame();
    EXPECT_EQ(PixelAt(frame, desktop.width / 2 - 2, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, desktop.width / 2 + 2, 10), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, desktop.width - 1, desktop.height - 1), (Rgb{255, 255, 255}));
}

TEST_F(SurfaceEngineTest, ReinitialisationKeepsSurfacesAndReloadsTexturesAtTheirNextDraw) {
    WriteImage("data/Textures/atlas.png", SolidImage(64, 64, {0, 255, 0, 255}));
    engine->CreateSufaceFromTexture("a.png", "atlas.png", false, FormatKeep, false, true, {0, 0, 16, 16});
    engine->CreateSufaceFromTexture("b.png", "atlas.png", false, FormatKeep, false, true, {16, 0, 48, 8});
    engine->PaintLine(255, 0xFF0000, 0, 0, 10, 10, true);
    ASSERT_TRUE(engine->Textures[0].Loaded);

    bool windowed = false;
    // A second InitD3D on a live engine resets its device, as the logged "Reset hr=0" shows.
    ASSERT_EQ(engine->InitD3D(OffscreenWindow(), 320, 200, windowed), 0);
    EXPECT_NE(LogSince(0).find("Reset hr=0"), std::string::npos);
    // Surfaces survive the reset with their rectangle, width (48 − 16 = 32) and vertices. The
    // texture entry stays but is unloaded, and the rectangle cache is emptied.
    ASSERT_EQ(engine->Surfaces.size(), 2u);
    EXPECT_EQ(engine->FindSurface("b.png"), 1);
    EXPECT_EQ(engine->Surfaces[1].Rect.Right, 48);
    EXPECT_EQ(engine->Surfaces[1].Width, 32);
    EXPECT_TRUE(engine->Surfaces[1].VerticesValid);
    ASSERT_EQ(engine->Textures.size(), 1u);
    EXPECT_FALSE(engine->Textures[0].Loaded);
    EXPECT_TRUE(engine->Lines.empty());

    BeginFrame();
    DrawPlain("a.png", 100, 100);
    // Drawing a picture loads its texture again.
    EXPECT_TRUE(engine->Textures[0].Loaded);
    EXPECT_EQ(PixelAt(Frame(), 108, 108), (Rgb{0, 255, 0}));
}
