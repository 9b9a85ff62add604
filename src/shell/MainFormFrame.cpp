/*
 * Runs the game's frame loop. AppIdle counts frames and refreshes the frame rate from game time
 * with the last pause taken out, then draws unless the game is paused. Draw sets the system
 * pointer for the title bar and begins a device frame. It paints the background and empties the
 * frame's texture and text lists, then lets the script host load or update. It then adds the debug
 * overlay, ends the frame, hands it to the screenshot code and presents it. The frame-rate globals
 * are shared with the overlay and the Lua getters below.
 */
#include <algorithm>

#include "platform/window/DisplayModes.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Pointer.h"
#include "render/BrimTextureEngine3D.h"
#include "render/GroupState.h"
#include "scripting/ScriptArgs.h"
#include "shell/D3DApp.h"
#include "shell/DebugOverlay.h"
#include "shell/GameClock.h"
#include "shell/MainForm.h"
#include "shell/Screenshot.h"

// Frames counted since LastFpsTime; Fps holds the rate measured over the last stretch longer than
// one second.
uint32_t FrameCount = 0;
uint32_t LastFpsTime = 0;
double Fps = 0;

namespace {

constexpr uint32_t ClearBlue = 0xFF0000FFu;
constexpr uint32_t OpaqueBlack = 0xFF000000u;

// The background: a black rectangle of twice the larger of the back buffer and the screen, with its four
// borders, over a blue clear. With no group or clip rectangle left open by an earlier frame it covers the
// whole view, opaque, and a black clear gives the same pixels without filling the view twice.
void DrawBackground(TBrimSurfaceEngine3D& engine) {
    const platform::ScreenSize screen = platform::DesktopSize();
    int32_t width = std::max(engine.ScreenWidth, screen.width);
    int32_t height = std::max(engine.ScreenHeight, screen.height);
    // A screen 600 pixels high or less sizes the background as if it were 1024 x 768.
    if (height <= 600) {
        width = 1024;
        height = 768;
    }
    const TSize view = engine.FullScreen ? engine.InitSize : engine.WSize;
    // Example: back buffer 1280 x 1024 on a 1920 x 1080 desktop gives 1920 x 1080, so the
    // rectangle is 3840 x 2160 and covers any view up to that size.
    if (Groups.empty() && ClipRects.empty() && 2 * width >= view.Width && 2 * height >= view.Height) {
        engine.Device->Clear(OpaqueBlack);
        return;
    }
    engine.Device->Clear(ClearBlue);
    // The rectangle itself; the next four calls are its edges.
    engine.PaintLine(255, 0, 0, 0, 2.0 * width, 2.0 * height, true);
    engine.PaintLine(255, 0, 0, 0, 0, 2.0 * height, false);
    engine.PaintLine(255, 0, 0, 0, 2.0 * width, 0, false);
    engine.PaintLine(255, 0, 2.0 * width, 0, 2.0 * width, 2.0 * height, false);
    engine.PaintLine(255, 0, 0, 2.0 * height, 2.0 * width, 2.0 * height, false);
}

} // namespace

void TMainForm::AppIdle() {
    ++FrameCount;
    // Unsigned arithmetic: game time with the length of the last pause subtracted.
    const uint32_t t = static_cast<uint32_t>(ReadGameTime()) - LastPauseLength;
    // Example: 61 frames over 1016 ms gives Fps = 61 / 1016 * 1000 ≈ 60.04; the count includes
    // this frame.
    if (t - LastFpsTime > 1000) {
        Fps = static_cast<double>(FrameCount) / (t - LastFpsTime) * 1000;
        LastFpsTime = t;
        FrameCount = 0;
    }
    // FpsMax only tracks the peak during the 5000 ms after a nonzero FpsMaxStart.
    if (FpsMaxStart != 0 && t - FpsMaxStart < 5000 && Fps > FpsMax) FpsMax = Fps;
    // Frames are still counted while paused, so the rate falls towards zero.
    if (!Paused) Draw();
}

void TMainForm::Draw() {
    if (CustomCursor && FullScreenMode == 0 && WindowHandle) {
        // The platform pointer stays visible over the title bar; the game draws its own below it.
        const platform::PointerPosition pointer = platform::PointerScreenPosition();
        // The pointer shows within 25 pixels below the window's outer top and hides further down;
        // showcursor only acts on a change.
        showcursor(!(pointer.y > WindowHandle->OuterRect().top + 25));
    }
    if (!SurfaceEngine) return;
    TBrimSurfaceEngine3D& engine = *SurfaceEngine;
    if (!engine.Device) ErrorGraphicsMode();
    engine.Device->BeginFrame();
    DrawBackground(engine);
    // Emptied before the script runs, so the overlay lists only what this frame used.
    FrameTextures.clear();
    FrameTexts.clear();

    if (ScriptHost) {
        if (LoadingMode) {
            ScriptHost->Loading(ReadGameTime(), LoadingPercent);
            // The first loading frame records its tick; later loading frames leave it.
            if (LoadingStartTick == 0) LoadingStartTick = GameTick();
        } else {
            if (LoadingStartTick != 0) {
                // Loading time is not play time: loading from tick 5000 to 8000 moves
                // GameStartTick on by 3000.
                GameStartTick += GameTick() - LoadingStartTick;
                LoadingStartTick = 0;
            }
            const int32_t gameTime = ReadGameTime();
            ScriptHost->Update(gameTime, ClockValue);
        }
    }

    // A script callback may have replaced the engine (SetSystemResolution): the frame ends on the engine in
    // place now.
    if (!SurfaceEngine || !SurfaceEngine->Device) return;
    if (ShowDebugInfo) DrawDebugOverlay();
    // Read again after the callbacks, from the engine in place now.
    platform::GpuDevice& shown = *SurfaceEngine->Device;
    shown.EndFrame();
    // The back buffer is read here, between EndFrame and Present.
    FramePresenting(shown);
    shown.Present();
}

void TMainForm::DrawDebugOverlay() {
    TBrimSurfaceEngine3D& engine = *SurfaceEngine;
    std::vector<TOverlayTexture> textures;
    // Indices outside the engine's texture list, negative ones included, are skipped.
    for (int32_t index : FrameTextures)
        if (index >= 0 && static_cast<size_t>(index) < engine.Textures.size()) {
            const TTexture& texture = engine.Textures[static_cast<size_t>(index)];
            textures.push_back({texture.Name, texture.Width, texture.Height});
        }
    const platform::ScreenSize screen = platform::DesktopSize();
    TOverlayState state;
    state.ScreenWidth = screen.width;
    state.ScreenHeight = screen.height;
    state.BackWidth = engine.ScreenWidth;
    state.BackHeight = engine.ScreenHeight;
    state.GameWidth = engine.GameSize.Width;
    state.GameHeight = engine.GameSize.Height;
    state.Fps = Fps;
    state.FpsMax = FpsMax;
    state.PointerX = static_cast<double>(LastPointerX);
    state.PointerY = static_cast<double>(LastPointerY);
    state.GroupPointerX = GroupPointerX;
    state.GroupPointerY = GroupPointerY;
    // DebugOverlayTexts lays out the lines; each is drawn with the engine's font.
    for (const TOverlayText& text : DebugOverlayTexts(textures, state))
        engine.DrawFontText(text.Text, text.Colour, text.X, text.Y);
}

bool TMainForm::LowBitsInHistory() {
    // True when VidMem is below 64000000, and with no engine, which counts as 0.
    return static_cast<int32_t>(SurfaceEngine ? SurfaceEngine->VidMem : 0) < 64000000;
}

int TMainForm::LowBitsInHistoryForLua(lua_State* L) {
    // The Lua getters ignore their arguments and return one result.
    script::DropArgs(L);
    script::PushBoolean(L, LowBitsInHistory());
    return 1;
}

int TMainForm::LowFPSForLua(lua_State* L) {
    script::DropArgs(L);
    script::PushNumber(L, Fps);
    return 1;
}

int TMainForm::SetCurrentBack(lua_State* L) {
    // Without an argument the name is left as it was.
    if (script::ArgCount(L) >= 1) CurrentBackName = script::ArgText(L, 1);
    script::DropArgs(L);
    return 0;
}
