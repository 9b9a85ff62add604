/*
 * Turns window input into script host calls and handles pausing. Mouse positions go through
 * GamePoint into game coordinates before they reach the script. LastPointerX and LastPointerY keep
 * the previous mapped position for move events and the debug overlay. Pause and RePause stop and
 * restart sound, time the pause from game time and shift GameStartTick by its length. They also
 * raise G_Pause and G_RePause. showcursor keeps CursorShown in step with the platform pointer, and
 * the Lua entry points set the cursor shape and offsets, open addresses and end the game.
 */
#include <exception>

#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "net/OpenAddress.h"
#include "platform/files/FileSystem.h"
#include "platform/sound/Bass.h"
#include "platform/window/DisplayModes.h"
#include "platform/window/Pointer.h"
#include "render/BrimTextureEngine3D.h"
#include "render/TextureLoading.h"
#include "scripting/ScriptArgs.h"
#include "scripting/ScriptError.h"
#include "shell/CursorNames.h"
#include "shell/GameClock.h"
#include "shell/MainForm.h"
#include "shell/WindowGeometry.h"

// Without an engine, window coordinates pass through unchanged; otherwise GamePosition maps them
// from the scale, full-screen flag, desktop and taskbar heights, back buffer and window sizes.
TGamePoint TMainForm::GamePoint(int32_t x, int32_t y) const {
    if (!SurfaceEngine) return {x, y};
    const TBrimSurfaceEngine3D& engine = *SurfaceEngine;
    TPointerMapping mapping;
    mapping.FullScreen = engine.FullScreen;
    mapping.MouseScaleX = engine.MouseScaleX;
    mapping.MouseScaleY = engine.MouseScaleY;
    mapping.ScreenHeight = platform::DesktopDisplayMode().height;
    mapping.TaskbarHeight = TaskbarRect.Bottom - TaskbarRect.Top;
    mapping.BackWidth = engine.ScreenWidth;
    mapping.BackHeight = engine.ScreenHeight;
    mapping.WindowWidth = engine.WSize.Width;
    mapping.WindowHeight = engine.WSize.Height;
    return GamePosition(x, y, mapping);
}

void TMainForm::FormKeyDown(int32_t key, int32_t character) {
    // The script gets every key first; the F and G keys act only in DebugMode, toggling the
    // overlay and saving the surfaces.
    if (ScriptHost) ScriptHost->SendKeyDown(key, character);
    if (!DebugMode) return;
    if (character == 'F' || character == 'f') ShowDebugInfo = !ShowDebugInfo;
    if ((character == 'G' || character == 'g') && SurfaceEngine)
        ::SaveCurrentSurfaces(*SurfaceEngine, PictureList);
}

void TMainForm::FormMouseDown(platform::MouseButton button, int32_t x, int32_t y) {
    // During loading, presses are dropped; only the left button reaches the script.
    if (LoadingMode) return;
    const TGamePoint point = GamePoint(x, y);
    if (ScriptHost && button == platform::MouseButton::Left) ScriptHost->SendMouseDown(point.X, point.Y);
}

void TMainForm::FormMouseUp(platform::MouseButton button, int32_t x, int32_t y) {
    if (LoadingMode || !ScriptHost) return;
    const TGamePoint point = GamePoint(x, y);
    if (button == platform::MouseButton::Left) ScriptHost->SendMouseUp(point.X, point.Y);
}

void TMainForm::FormMouseMove(int32_t x, int32_t y) {
    if (!ScriptHost) return;
    const TGamePoint point = GamePoint(x, y);
    // The script gets the previous position and the new one, so the stored position is updated
    // only afterwards.
    ScriptHost->MouseMove(static_cast<double>(LastPointerX), static_cast<double>(LastPointerY), point.X,
                          point.Y);
    LastPointerX = point.X;
    LastPointerY = point.Y;
}

void TMainForm::FormMouseWheel(int32_t wheelWord) {
    // The wheel word is passed on as it is.
    if (ScriptHost) ScriptHost->SendMouseWhell(wheelWord);
}

void TMainForm::Pause() {
    // A second Pause while paused does nothing.
    if (Paused) return;
    Paused = true;
    platform::BASS_Pause();
    // In a window with a custom cursor, the system pointer is shown for the pause.
    if (FullScreenMode == 0 && CustomCursor) showcursor(true);
    // Example: paused at 10000 and resumed at 14500 gives a length of 4500; AppIdle subtracts it
    // from game time, and GameStartTick moves on by it.
    PauseStart = static_cast<uint32_t>(ReadGameTime());
    Call_Pause();
}

void TMainForm::RePause() {
    if (!Paused) return;
    try {
        // Cleared first, so the game is resumed even if a later step throws; other exceptions are
        // logged and swallowed.
        Paused = false;
        if (FullScreenMode == 0 && CustomCursor) showcursor(false);
        platform::BASS_Start();
        const uint32_t length = static_cast<uint32_t>(ReadGameTime()) - PauseStart;
        LastPauseLength = length;
        GameStartTick += length;
        Call_RePause(static_cast<int32_t>(length));
    } catch (const EScriptError&) {
        // Only --strict makes a failed G_RePause a script error, and that one ends the run.
        throw;
    } catch (const std::exception&) {
        LogEngine->LogError("TMainForm.RePause");
    }
}

void TMainForm::Call_Pause() {
    if (ScriptHost) ScriptHost->RaiseCallback("G_Pause", TCallbackFailure::Ignored);
}

void TMainForm::Call_RePause(int32_t pauseLength) {
    if (ScriptHost) ScriptHost->RaiseCallback("G_RePause", TCallbackFailure::Ignored, pauseLength);
}

void TMainForm::showcursor(bool show) {
    // CursorShown is 1 or 0, and only a change of state reaches the platform.
    if (show && CursorShown == 0) {
        platform::ShowPointer(true);
        CursorShown = 1;
    } else if (!show && CursorShown == 1) {
        platform::ShowPointer(false);
        CursorShown = 0;
    }
}

int TMainForm::SetCursor(lua_State* L) {
    const std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    platform::SetCursorShape(CursorShapeOf(name));
    return 0;
}

int TMainForm::AppChangeCustomCursor(lua_State* L) {
    // Takes no action beyond dropping its arguments.
    script::DropArgs(L);
    return 0;
}

int TMainForm::SetoffsetXY(lua_State* L) {
    const int count = script::ArgCount(L);
    // Missing arguments leave the offsets as they were.
    if (count >= 1) OffsetX = script::ArgInteger(L, 1);
    if (count >= 2) OffsetY = script::ArgInteger(L, 2);
    script::DropArgs(L);
    return 0;
}

void TMainForm::OpenUrlByString(const std::string& text) {
    OpenAddress(text);
}

int TMainForm::OpenUrl(lua_State* L) {
    const std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    OpenUrlByString(text);
    return 0;
}

int TMainForm::WSurvey_BOk(lua_State* L) {
    script::DropArgs(L);
    // Nothing is opened and SurveyShown stays as it was when the file is absent.
    if (platform::FileExists("survey.url")) {
        OpenUrlByString("survey.url");
        SurveyShown = true;
    }
    return 0;
}

int TMainForm::QuitGame(lua_State*) {
    LogEngine->LogHint("TMainForm.QuitGame");
    // Each file is opened only if present, before the process ends.
    if (platform::FileExists("Link.url")) OpenUrlByString("Link.url");
    if (platform::FileExists("survey.url")) OpenUrlByString("survey.url");
    ShutDown(0);
}

void TMainForm::WOptions_OK_MouseUp_fromCode() {
    // The callback is raised only on a desktop taller than 600 pixels, and its failure is fatal.
    if (platform::DesktopDisplayMode().height > 600 && ScriptHost)
        ScriptHost->RaiseCallback("A_WOptions_OK_MouseUp_fromCode", TCallbackFailure::Fatal);
}

void TMainForm::SaveGameBeforeGame() {
    // Fatal failure mode: a script error here is not ignored.
    if (ScriptHost) ScriptHost->RaiseCallback("G_EndGame", TCallbackFailure::Fatal);
}
