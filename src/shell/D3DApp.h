#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/GameWindow.h"
#include "platform/window/InputReplay.h"
#include "platform/window/WindowEvents.h"
#include "shell/ScriptWatch.h"

class TMainForm;

// How a run is driven from outside: by the host's options.
struct TRunDriving {
    // After this many frame turns the window is closed as by the player.
    std::optional<uint32_t> FrameLimit;
    // Input replayed as if the player gave it.
    std::vector<platform::ReplayEvent> Replay;
    // The game starts again whenever its script, sound table or atlases change.
    bool Watch = false;
};

// The game application object: the game window and the loop that turns its events into frames. The one object
// of the process is ActiveApplication.
class CD3DApplication {
public:
    CD3DApplication();
    virtual ~CD3DApplication();
    CD3DApplication(const CD3DApplication&) = delete;
    CD3DApplication& operator=(const CD3DApplication&) = delete;

    // The window's style for the current mode: bordered with a title bar in window mode, borderless in full
    // screen.
    virtual void AdjustWindowStyle();
    virtual int32_t ChooseDisplayModeHook() { return 0; }
    virtual int32_t RenderFrame() { return 0; }
    virtual void ShutdownHook() {}
    virtual int32_t Create_(int32_t requestedWindowWidth, int32_t requestedWindowHeight);
    // Returns the exit code of the quit request once the window has closed.
    int32_t RunMessageLoop();
    virtual void HandleWindowMessage(const platform::WindowEvent& event);

    // One turn of frame production: the device test, then the frame step.
    int32_t AdvanceFrame();
    void ReleaseEnvironment();
    void PlaceWindow();
    void ToggleWindowMode();

    TMainForm* MainForm = nullptr;
    std::unique_ptr<platform::GameWindow> WindowHandle;
    bool AppActive = false;
    bool m_bReady = false;
    bool WindowedMode = false;
    bool SoundHeldByDeviceLoss = false;
    // The last known outer and client rectangles of the window.
    platform::ScreenRect WindowRect;
    platform::ScreenRect ClientRect;
    std::string WindowTitle = "D3D8 Application";
    int32_t CreationWidth = 800;
    int32_t CreationHeight = 600;
    TRunDriving Driving;

protected:
    // The close button: the survey shortcut once, the window taken away, the quit request.
    void CloseSequence();
    // The pointer's shape asked for by a pointer move over the window, before the move itself is routed: the
    // class arrow, except in full screen while frames run, where the shape the scripts set stays.
    void CursorRequest();

    std::unique_ptr<platform::WindowEvents> Events;

private:
    std::optional<platform::WindowEvent> NextEvent();
    // One turn of the loop: a waiting event, else a frame, then what the options drive.
    void Turn();
    // A turn of a watched run stopped at an error: the report is shown, only the close button is heard, and
    // a change of the game's files starts the game again.
    void StoppedTurn();
    // A watched run's fatal error: reported on standard error, in the log and in the window, and the game
    // stops until its files change.
    void StopAtError(std::exception_ptr error);
    // The game's files changed: the game starts again from them.
    void StartChangedGame();
    // The report of the error that stopped the game in the window.
    void ShowStopReport();

    std::unique_ptr<platform::InputReplayer> Replayer;
    std::unique_ptr<TScriptWatch> Watcher;
    // The lines of the report of the error that stopped a watched game; empty while the game runs.
    std::vector<std::string> StopReport;
    // The window is gone for the player; the SDL window stays until the process ends, since the graphics
    // device that lives on it does too.
    bool WindowClosed = false;
    bool QuitPosted = false;
    int32_t QuitCode = 0;
    uint32_t FramesRun = 0;
};

extern CD3DApplication* ActiveApplication;
