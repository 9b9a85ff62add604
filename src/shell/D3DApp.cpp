#include "shell/D3DApp.h"

#include <algorithm>

#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "platform/Bass.h"
#include "platform/DisplayModes.h"
#include "platform/FileSystem.h"
#include "platform/MainThreadCalls.h"
#include "platform/Pointer.h"
#include "render/BrimTextureEngine3D.h"
#include "render/TextureLoading.h"
#include "shell/GameClock.h"
#include "shell/MainForm.h"
#include "shell/WindowGeometry.h"

CD3DApplication* ActiveApplication = nullptr;

namespace {

// The main form lives until the process ends; nothing releases it.
std::unique_ptr<TMainForm> TheMainForm;

// The longest wait for events of a turn without frames, in a run with a frame limit.
constexpr int IdleTurnMilliseconds = 10;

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
    MainForm->CreateResources_Testing();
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
    if (MainForm->ScriptHost)
        MainForm->ScriptHost->StartEngine(gameTime, MainForm->CmdParamText, MainForm->CmdShortName,
                                          clockValue);

    WindowRect = WindowHandle->OuterRect();
    ClientRect = WindowHandle->ClientRect();
    ChooseDisplayModeHook();
    PlaceWindow();
    AdjustWindowStyle();
    m_bReady = true;
    LogEngine->LogHint("CD3DApplication.Create_ m_bReady:= True");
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
    if (Driving.Watch) {
        std::string data = MainForm->AppDir + "/" + MainForm->DataDir;
        std::replace(data.begin(), data.end(), '\\', '/');
        Watcher = std::make_unique<TScriptWatch>(data);
    }
    while (!QuitPosted) {
        if (GentleEndSignal() != 0) {
            CloseSequence();
            break;
        }
        platform::RunPendingCompletions();
        if (std::optional<platform::WindowEvent> event = NextEvent()) {
            HandleWindowMessage(*event);
            continue;
        }
        if (AppActive && m_bReady)
            AdvanceFrame();
        else if (!Driving.FrameLimit)
            continue;
        ++FramesRun;
        AdvanceFixedStep();
        if (Watcher && Watcher->Changed()) MainForm->ReloadGame();
        if (Driving.FrameLimit && FramesRun == *Driving.FrameLimit) {
            platform::ReplayEvent close;
            close.Kind = platform::ReplayKind::Close;
            Events->Inject(close);
        }
    }
    return QuitCode;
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
