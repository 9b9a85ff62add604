#include "shell/D3DApp.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "platform/files/FileSystem.h"
#include "platform/sound/Bass.h"
#include "platform/system/MainThreadCalls.h"
#include "platform/window/DisplayModes.h"
#include "platform/window/Pointer.h"
#include "render/BrimTextureEngine3D.h"
#include "render/TextureLoading.h"
#include "shell/ErrorReport.h"
#include "shell/GameClock.h"
#include "shell/MainForm.h"
#include "shell/Screenshot.h"
#include "shell/WindowGeometry.h"

CD3DApplication* ActiveApplication = nullptr;

namespace {

// The main form lives until the process ends; nothing releases it.
std::unique_ptr<TMainForm> TheMainForm;

// The longest wait for events of a turn without frames, in a run with a frame limit.
constexpr int IdleTurnMilliseconds = 10;

// The report of a stopped watched game: white lines on dark red, 0xAARRGGBB.
constexpr uint32_t StopReportBackground = 0xFF401010u;
constexpr uint32_t StopReportText = 0xFFFFFFFFu;
constexpr int32_t StopReportLineHeight = 20;

constexpr int32_t DeviceLost = int32_t(0x88760868u);
constexpr int32_t DeviceNotReset = int32_t(0x88760869u);

struct TDeviceError {
    uint32_t Code;
    const char* Name;
};

constexpr TDeviceError DeviceErrors[] = {
    {0x88760866u, "D3DERR_NOTFOUND"},          {0x88760867u, "D3DERR_MOREDATA"},
    {0x88760868u, "D3DERR_DEVICELOST"},        {0x88760869u, "D3DERR_DEVICENOTRESET"},
    {0x8876086Au, "D3DERR_NOTAVAILABLE"},      {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
    {0x8876086Bu, "D3DERR_INVALIDDEVICE"},     {0x8876086Cu, "D3DERR_INVALIDCALL"},
    {0x8876086Du, "D3DERR_DRIVERINVALIDCALL"}, {0x8876021Cu, "D3DERR_WASSTILLDRAWING"},
};

// The device's cooperative-level test as a result code.
int32_t DeviceTest(platform::GpuDevice& device) {
    switch (device.Status()) {
    case platform::GpuStatus::Ok:
        return 0;
    case platform::GpuStatus::Lost:
        return DeviceLost;
    case platform::GpuStatus::NeedsReset:
        return DeviceNotReset;
    }
    return 0;
}

} // namespace

CD3DApplication::CD3DApplication() {
    ActiveApplication = this;
    TheMainForm = std::make_unique<TMainForm>();
    MainForm = TheMainForm.get();
    MainForm->Application = this;
}

CD3DApplication::~CD3DApplication() {
    if (ActiveApplication == this) ActiveApplication = nullptr;
}

void CD3DApplication::AdjustWindowStyle() {
    if (WindowHandle) WindowHandle->SetBordered(WindowedMode);
}

int32_t CD3DApplication::Create_(int32_t requestedWindowWidth, int32_t requestedWindowHeight) {
    // A web request's answer wakes the loop while it waits for events, so it is handled without frames too.
    platform::SetMainThreadWakeUp(platform::WakeWindowEvents);
    // A termination signal ends the run as the player closing the window does, between two frames.
    OfferGentleEnd(platform::WakeWindowEvents);
    // A load with progress shows its frames through the frame step; each is a frame of the fixed step too.
    LoadingFrameStep = [form = MainForm] {
        form->Draw();
        AdvanceFixedStep();
    };
    MainForm->FormCreate();
    if (Driving.Watch) {
        std::string data = MainForm->AppDir + "/" + MainForm->DataDir;
        std::replace(data.begin(), data.end(), '\\', '/');
        Watcher = std::make_unique<TScriptWatch>(data);
    }
    // A watched game that fails to start waits, with its window, for its files to change.
    std::exception_ptr startError;
    try {
        MainForm->CreateResources_Testing();
    } catch (...) {
        if (!Watcher) throw;
        startError = std::current_exception();
    }
    WindowHandle = platform::GameWindow::Create(WindowTitle, CreationWidth, CreationHeight);
    if (!WindowHandle) throw std::runtime_error("The game window cannot be created");
    Events = std::make_unique<platform::WindowEvents>(WindowHandle->Id());
    if (!Driving.Replay.empty())
        Replayer = std::make_unique<platform::InputReplayer>(std::move(Driving.Replay), *Events);
    // The window stays out of sight until the scripts have chosen the mode.
    WindowHandle->SetTitle(WindowTitle);
    MainForm->WindowHandle = WindowHandle.get();
    MainForm->RequestedWindowWidth = requestedWindowWidth;
    MainForm->RequestedWindowHeight = requestedWindowHeight;

    // A_Init gets the clock value as it stood before the read of the game time.
    const double clockValue = ClockValue;
    const int32_t gameTime = ReadGameTime();
    try {
        if (MainForm->ScriptHost && !startError)
            MainForm->ScriptHost->StartEngine(gameTime, MainForm->CmdParamText, MainForm->CmdShortName,
                                              clockValue);
    } catch (...) {
        if (!Watcher) throw;
        startError = std::current_exception();
    }

    WindowRect = WindowHandle->OuterRect();
    ClientRect = WindowHandle->ClientRect();
    ChooseDisplayModeHook();
    PlaceWindow();
    AdjustWindowStyle();
    m_bReady = true;
    LogEngine->LogHint("CD3DApplication.Create_ m_bReady:= True");
    if (startError) StopAtError(startError);
    return 0;
}

std::optional<platform::WindowEvent> CD3DApplication::NextEvent() {
    if (Replayer) Replayer->InjectDue(FramesRun);
    std::optional<platform::WindowEvent> event = Events->Poll();
    if (event || AppActive) return event;
    // Nothing is drawn while inactive, so the replay goes on with its next events instead of its frames.
    if (Replayer && Replayer->InjectNext())
        if ((event = Events->Poll())) return event;
    // A run with a frame limit must end even when nothing brings the window back: it waits a frame's time at
    // most, and the turn counts.
    if (Driving.FrameLimit) return Events->WaitFor(IdleTurnMilliseconds);
    return Events->Wait();
}

int32_t CD3DApplication::RunMessageLoop() {
    while (!QuitPosted) {
        if (GentleEndSignal() != 0) {
            CloseSequence();
            break;
        }
        if (!Watcher) {
            Turn();
            continue;
        }
        try {
            if (StopReport.empty())
                Turn();
            else
                StoppedTurn();
        } catch (...) {
            StopAtError(std::current_exception());
        }
    }
    // A watched game closed while stopped at an error ends as that error does.
    return StopReport.empty() ? QuitCode : 1;
}

void CD3DApplication::Turn() {
    platform::RunPendingCompletions();
    if (std::optional<platform::WindowEvent> event = NextEvent()) {
        HandleWindowMessage(*event);
        return;
    }
    if (AppActive && m_bReady)
        AdvanceFrame();
    else if (!Driving.FrameLimit)
        return;
    ++FramesRun;
    AdvanceFixedStep();
    if (Watcher && Watcher->Changed()) StartChangedGame();
    if (Driving.FrameLimit && FramesRun == *Driving.FrameLimit) {
        platform::ReplayEvent close;
        close.Kind = platform::ReplayKind::Close;
        Events->Inject(close);
    }
}

void CD3DApplication::StoppedTurn() {
    // The stopped script hears nothing: the close button is the one event that counts.
    if (Replayer) Replayer->InjectDue(FramesRun);
    if (std::optional<platform::WindowEvent> event = Events->WaitFor(int(TScriptWatch::Period.count()))) {
        if (event->Message == platform::WindowMessage::Close) CloseSequence();
        return;
    }
    ShowStopReport();
    ++FramesRun;
    if (Watcher->ChangedNow()) StartChangedGame();
    if (Driving.FrameLimit && FramesRun >= *Driving.FrameLimit) {
        platform::ReplayEvent close;
        close.Kind = platform::ReplayKind::Close;
        Events->Inject(close);
    }
}

void CD3DApplication::StopAtError(std::exception_ptr error) {
    std::fprintf(stderr, "brim: the game stopped at an error; it starts again when its files change:\n");
    std::fflush(stderr);
    const TErrorReport report = DescribeError(error);
    WriteErrorReport(report);
    StopReport.clear();
    StopReport.push_back("The game stopped at an error; it starts again when its files change.");
    std::string text = report.Text();
    std::erase(text, '\r');
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        StopReport.push_back(line);
}

void CD3DApplication::StartChangedGame() {
    if (std::optional<std::string> failure = MainForm->ReloadGame()) {
        std::fprintf(stderr, "brim: the changed game does not start; %s:%s%s\n",
                     StopReport.empty() ? "the running game goes on"
                                        : "it starts again when its files change",
                     failure->starts_with('\n') ? "" : " ", failure->c_str());
        return;
    }
    StopReport.clear();
}

void CD3DApplication::ShowStopReport() {
    TBrimSurfaceEngine3D* engine = MainForm->SurfaceEngine.get();
    if (!engine || !engine->Device) return;
    platform::GpuDevice& device = *engine->Device;
    device.BeginFrame();
    device.Clear(StopReportBackground);
    int32_t y = StopReportLineHeight / 2;
    for (const std::string& line : StopReport) {
        engine->DrawFontText(line, StopReportText, StopReportLineHeight / 2, y);
        y += StopReportLineHeight;
    }
    device.EndFrame();
    FramePresenting(device);
    device.Present();
}

int32_t CD3DApplication::AdvanceFrame() {
    TBrimSurfaceEngine3D* engine = MainForm->SurfaceEngine.get();
    const int32_t status = engine && engine->Device ? DeviceTest(*engine->Device) : 0;
    if (status >= 0) {
        if (SoundHeldByDeviceLoss) {
            SoundHeldByDeviceLoss = false;
            platform::BASS_Start();
        }
        return RenderFrame();
    }
    for (const TDeviceError& error : DeviceErrors)
        if (static_cast<uint32_t>(status) == error.Code) LogEngine->LogError(error.Name);
    if (status == DeviceLost) {
        platform::BASS_Pause();
        SoundHeldByDeviceLoss = true;
        return 0;
    }
    const TSize size =
        status == DeviceNotReset ? engine->InitSize : TSize{engine->ScreenWidth, engine->ScreenHeight};
    if (engine->InitD3D(WindowHandle->Handle(), size.Width, size.Height, WindowedMode) != 0) return 1;
    MainForm->Call_A_ChangeResolution();
    engine->SetDeviceParams(engine->GameSize.Width, engine->GameSize.Height);
    AdjustWindowStyle();
    return 0;
}

void CD3DApplication::HandleWindowMessage(const platform::WindowEvent& event) {
    switch (event.Message) {
    case platform::WindowMessage::Size:
        AppActive = !event.Minimized;
        return;
    case platform::WindowMessage::Close:
        CloseSequence();
        return;
    default:
        return;
    }
}

void CD3DApplication::CursorRequest() {
    if (AppActive && m_bReady && !WindowedMode) return;
    platform::SetCursorShape(platform::CursorShape::Arrow);
}

void CD3DApplication::CloseSequence() {
    // Ended by a signal, the game may be on its way out unattended: no web page opens.
    if (!MainForm->SurveyShown && GentleEndSignal() == 0 && platform::FileExists("survey.url")) {
        MainForm->OpenUrlByString("survey.url");
        MainForm->SurveyShown = true;
    }
    ReleaseEnvironment();
    if (WindowHandle && !WindowClosed) WindowHandle->Hide();
    WindowClosed = true;
    QuitPosted = true;
    QuitCode = 0;
}

void CD3DApplication::ReleaseEnvironment() {
    AppActive = false;
    m_bReady = false;
    ShutdownHook();
}

void CD3DApplication::PlaceWindow() {
    if (!WindowHandle) return;
    const platform::ScreenSize screen = platform::DesktopSize();
    const TBrimSurfaceEngine3D* engine = MainForm->SurfaceEngine.get();
    const TSize back =
        engine ? TSize{engine->ScreenWidth, engine->ScreenHeight} : TSize{CreationWidth, CreationHeight};
    const TSize window = engine ? engine->WSize : TSize{CreationWidth, CreationHeight};
    const TWindowPlacement place = WindowPlacement(WindowedMode, screen.width, screen.height,
                                                   MainForm->TaskbarRect.Bottom - MainForm->TaskbarRect.Top,
                                                   back.Width, back.Height, window.Width, window.Height);
    // The client area is the outer size less the frame a bordered window has.
    const int32_t frameWidth = WindowedMode ? FrameAllowanceWidth : 0;
    const int32_t frameHeight = WindowedMode ? FrameAllowanceHeight : 0;
    WindowHandle->SetTopmost(place.Topmost);
    WindowHandle->Place(place.X, place.Y, place.OuterWidth - frameWidth, place.OuterHeight - frameHeight);
    WindowHandle->Show();
    WindowRect = WindowHandle->OuterRect();
    ClientRect = WindowHandle->ClientRect();
}

void CD3DApplication::ToggleWindowMode() {
    MainForm->ChangeWindowMode();
    WindowedMode = !WindowedMode;
    AdjustWindowStyle();
    PlaceWindow();
}
