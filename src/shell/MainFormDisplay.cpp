/*
 * Serves the scripts' display calls: the desktop and window sizes, building the renderer at a
 * resolution, switching between window and full screen, and the fatal graphics-mode exit.
 * SetSystemResolution replaces SurfaceEngine and tries the device up to three times, each failing
 * step falling back further. ChangeWindowMode flips the mode on the existing engine, starts the
 * device again and then tells the scripts through A_ChangeResolution. A std::exception in either
 * ends in ErrorGraphicsMode, which shows an error box and shuts the program down.
 */
#include <exception>
#include <stdexcept>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "platform/window/GameWindow.h"
#include "platform/window/MessageBox.h"
#include "render/BrimTextureEngine3D.h"
#include "render/TextureLoading.h"
#include "scripting/ScriptArgs.h"
#include "shell/D3DApp.h"
#include "shell/MainForm.h"

namespace {

// Capitalised for log lines.
std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Lower case, as written into GameParams.txt as well as the log.
std::string LowerTrueFalse(bool value) {
    return value ? "true" : "false";
}

// A back buffer other than the screen's size is scaled on the way to the screen, so it is filtered.
bool DiffersFromScreen(int32_t width, int32_t height) {
    // For example, a 1024x768 back buffer on a 1920x1080 desktop gives true.
    const platform::ScreenSize screen = platform::DesktopSize();
    return width != screen.width || height != screen.height;
}

// The window the device is to draw into; none before the game window exists (a script's main chunk runs
// before it), and a device asked for then cannot be created.
platform::WindowHandle DeviceWindow(const platform::GameWindow* window) {
    return window ? window->Handle() : nullptr;
}

} // namespace

// The desktop's size, not the back buffer's; any arguments are discarded.
int TMainForm::GetSystemResolution(lua_State* L) {
    script::DropArgs(L);
    const platform::ScreenSize screen = platform::DesktopSize();
    script::PushInteger(L, screen.width);
    script::PushInteger(L, screen.height);
    return 2;
}

int TMainForm::GetWindowSize(lua_State* L) {
    script::DropArgs(L);
    // Before the first SetSystemResolution there is no renderer, so the scripts get 0, 0.
    script::PushInteger(L, SurfaceEngine ? SurfaceEngine->WSize.Width : 0);
    script::PushInteger(L, SurfaceEngine ? SurfaceEngine->WSize.Height : 0);
    return 2;
}

int TMainForm::SetSystemResolution(lua_State* L) {
    // Set before anything can fail, so ErrorGraphicsMode does not report a missing
    // SetSystemResolution call.
    ResolutionSet = true;
    const int count = script::ArgCount(L);
    int32_t width = script::ArgInteger(L, 1);
    int32_t height = script::ArgInteger(L, 2);
    // The window size is read only when four or more arguments are given; with three, the third is
    // ignored and 1024x768 is used.
    const int32_t windowWidth = count >= 4 ? script::ArgInteger(L, 3) : 1024;
    const int32_t windowHeight = count >= 4 ? script::ArgInteger(L, 4) : 768;
    script::DropArgs(L);
    bool ok = false;
    try {
        LogEngine->LogHint(
            "SetSystemResolution width=" + std::to_string(width) + " height=" + std::to_string(height) +
            " FullScreenMode=" + std::to_string(FullScreenMode) +
            " WSizeWidth=" + std::to_string(windowWidth) + " WSizeHeight=" + std::to_string(windowHeight));
        // The old engine is destroyed before the new one is made, so two renderers never exist at
        // once.
        auto newEngine = [&] {
            SurfaceEngine.reset();
            SurfaceEngine = std::make_unique<TBrimSurfaceEngine3D>(
                width, height, FullScreenMode == 1, RequestedWindowWidth, RequestedWindowHeight, windowWidth,
                windowHeight, DataDir);
            SurfaceEngine->GameSize = {width, height};
        };
        bool& windowed = Application->WindowedMode;
        newEngine();
        // Filtering is chosen from the requested size.
        SurfaceEngine->ForceLinearFilter = DiffersFromScreen(width, height);
        SurfaceEngine->WindowSizeCopy = SurfaceEngine->WSize;
        SurfaceEngine->ScreenWidth = width;
        SurfaceEngine->ScreenHeight = height;
        // InitD3D reports success as 0.
        ok = SurfaceEngine->InitD3D(DeviceWindow(WindowHandle), width, height, windowed) == 0;
        LogEngine->LogMessage("SetSystemResolution 1 " + TrueFalse(ok));
        if (ok) {
            LogEngine->LogHint("d3ddm.Format=" +
                               TBrimSurfaceEngine3D::FormatName(SurfaceEngine->DisplayMode.format));
        } else {
            // Second try: a fresh engine whose window-size copy is the game size instead of the
            // window size.
            newEngine();
            SurfaceEngine->WindowSizeCopy = {width, height};
            ok = SurfaceEngine->InitD3D(DeviceWindow(WindowHandle), width, height, windowed) == 0;
            LogEngine->LogMessage("SetSystemResolution 2 " + TrueFalse(ok));
            if (!ok) {
                // Third try on the same engine at 1024x768; ScreenWidth and ScreenHeight follow,
                // so the scripts get back 1024, 768 however it turns out.
                width = 1024;
                height = 768;
                ok = SurfaceEngine->InitD3D(DeviceWindow(WindowHandle), width, height, windowed) == 0;
                SurfaceEngine->ScreenWidth = width;
                SurfaceEngine->ScreenHeight = height;
                LogEngine->LogMessage("SetSystemResolution 3 " + TrueFalse(ok));
            }
            LogEngine->LogHint("d3ddm.Format=" +
                               TBrimSurfaceEngine3D::FormatName(SurfaceEngine->DisplayMode.format));
            // Filtering is chosen again from the size finally tried.
            SurfaceEngine->ForceLinearFilter = DiffersFromScreen(width, height);
            if (FullScreenMode == 1) SurfaceEngine->SetDeviceParams(width, height);
        }
        // Three results: success, then the screen width and height the engine ended with.
        script::PushBoolean(L, ok);
        script::PushInteger(L, SurfaceEngine->ScreenWidth);
        script::PushInteger(L, SurfaceEngine->ScreenHeight);
        ::LoadAllTextures(*SurfaceEngine);
    } catch (const std::exception& error) {
        LogEngine->LogError(std::string("SetSystemResolution ") + error.what());
        ErrorGraphicsMode();
    }
    return 3;
}

// The application object performs the switch; arguments are discarded.
int TMainForm::AppChangeWindowMode(lua_State* L) {
    script::DropArgs(L);
    Application->ToggleWindowMode();
    return 0;
}

void TMainForm::ChangeWindowMode() {
    try {
        if (!SurfaceEngine) throw std::runtime_error("no surface engine");
        TBrimSurfaceEngine3D& engine = *SurfaceEngine;
        // The form's flag and the engine's flag are flipped together so they stay in step.
        FullScreenMode = FullScreenMode == 0 ? 1 : 0;
        engine.FullScreen = !engine.FullScreen;
        LogEngine->LogMessage("ChangeWindowMode BrimSurfaceEngine3D.FullScreen=" +
                              LowerTrueFalse(engine.FullScreen));
        // Params exists only after CreateAppDataFolder; the new mode is saved there.
        if (Params) {
            Params->SetItem("Fullscreen", LowerTrueFalse(engine.FullScreen));
            Params->SaveToFile(SaveFolder + "GameParams.txt");
        }
        bool& windowed = Application->WindowedMode;
        // A copy of the application's flag is what is handed to InitD3D.
        bool asked = windowed;
        if (engine.InitD3D(DeviceWindow(WindowHandle), engine.InitSize.Width, engine.InitSize.Height,
                           asked) == 0) {
            LogEngine->LogHint("ChangeWindowMode d3ddm.Format=" +
                               TBrimSurfaceEngine3D::FormatName(engine.DisplayMode.format));
        } else {
            // The retry's result is not checked; the code goes on to notify the scripts either
            // way.
            const int32_t width = engine.ScreenWidth, height = engine.ScreenHeight;
            engine.InitD3D(DeviceWindow(WindowHandle), engine.InitSize.Width, engine.InitSize.Height, asked);
            engine.ForceLinearFilter = DiffersFromScreen(width, height);
            if (FullScreenMode == 1) engine.SetDeviceParams(width, height);
        }
        // The scripts hear of the change before the device parameters are set back to the game
        // size.
        Call_A_ChangeResolution();
        engine.SetDeviceParams(engine.GameSize.Width, engine.GameSize.Height);
    } catch (const std::exception& error) {
        LogEngine->LogError(std::string("ChangeWindowMode ") + error.what());
        ErrorGraphicsMode();
    }
}

void TMainForm::Call_A_ChangeResolution() {
    // In full screen the scripts get the game size, in a window the window size.
    const TSize size = FullScreenMode != 0 ? SurfaceEngine->GameSize : SurfaceEngine->WSize;
    LogEngine->LogHint("Call_A_ChangeResolution " + std::to_string(size.Width) + " " +
                       std::to_string(size.Height));
    if (ScriptHost)
        ScriptHost->RaiseCallback("A_ChangeResolution", TCallbackFailure::Fatal, size.Width, size.Height,
                                  true);
}

bool TMainForm::HideFullScreenWindow() {
    // False without a window or renderer, or when the game is windowed.
    if (!WindowHandle || !SurfaceEngine || !SurfaceEngine->FullScreen) return false;
    WindowHandle->Hide();
    return true;
}

void TMainForm::ErrorGraphicsMode() {
    // Without a SetSystemResolution there never was a device: the script's fault, not the display's.
    if (!ResolutionSet)
        AuthorWarnings.WarnAt(ScriptHost && !ScriptHost->ChunkName().empty() ? ScriptHost->ChunkName()
                                                                             : std::string("the script"),
                              "the script never set a resolution: call SetSystemResolution(width, height, "
                              "windowWidth, windowHeight) in A_Init");
    // The window loses its always-on-top state, goes back to the application's stored position and
    // client size, and is hidden so the box can be seen.
    if (WindowHandle) {
        const platform::ScreenRect& rect = Application->WindowRect;
        const platform::ScreenRect& client = Application->ClientRect;
        WindowHandle->SetTopmost(false);
        WindowHandle->Place(rect.left, rect.top, client.right - client.left, client.bottom - client.top);
        WindowHandle->Hide();
    }
    showcursor(true);
    // The message depends on whether the screen DPI is 96.
    const std::string text = platform::ScreenDpi() == 96
                                 ? "The current graphics mode is not supported. Please "
                                   "adjust the display settings and then relaunch the game."
                                 : "The current DPI setting is not supported.";
    // Headless runs also get the text in the log.
    if (platform::Headless()) LogEngine->LogError("Error message: " + text);
    platform::ShowErrorBox("Error message", text);
    // The run ends with exit code 0.
    ShutDown(0);
}
