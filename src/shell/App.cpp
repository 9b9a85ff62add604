/*
 * Hands the window's events to the main form, then always passes each one on to the base
 * application. Shift and Ctrl are tracked from key down and key up. Shift+Insert and Ctrl+V paste
 * the clipboard as typed characters. Losing and regaining focus pause and re-pause the game. A
 * forwarded code reaches the form once, from the key press only.
 */
#include "shell/App.h"

#include "foundation/Random.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/Pointer.h"
#include "shell/MainForm.h"
#include "shell/Screenshot.h"

namespace {

constexpr int32_t KeyShift = 16;
constexpr int32_t KeyCtrl = 17;
constexpr int32_t KeyEnter = 13;
constexpr int32_t KeyInsert = 45;
constexpr int32_t KeyF12 = 123;
constexpr uint16_t CtrlV = 22;

} // namespace

bool IsForwardedKeyCode(int32_t code) {
    // Enter (13) comes through KeyDown as a key code, and the character 13 from the same press is
    // dropped in Char.
    return code == 8 || code == 13 || code == 27 || (code >= 35 && code <= 40) || code == 45 || code == 46;
}

CD3DGame::CD3DGame() {
    WindowedMode = false;
    ShiftDown = false;
    CtrlDown = false;
}

int32_t CD3DGame::Create_(int32_t requestedWindowWidth, int32_t requestedWindowHeight) {
    // Seeds the random source before the base creation starts the scripts.
    Random::Randomize();
    WindowTitle = "";
    return CD3DApplication::Create_(requestedWindowWidth, requestedWindowHeight);
}

int32_t CD3DGame::RenderFrame() {
    MainForm->AppIdle();
    return 0;
}

void CD3DGame::Paste() {
    // Each UTF-16 code unit goes as a character with key code 0, so a character outside the basic
    // plane arrives as two units.
    for (uint16_t unit : platform::Utf16CodeUnits(platform::ClipboardText()))
        MainForm->FormKeyDown(0, unit);
}

void CD3DGame::HandleWindowMessage(const platform::WindowEvent& event) {
    using platform::WindowMessage;
    switch (event.Message) {
    case WindowMessage::Activate:
        if (event.Active) {
            MainForm->RePause();
        } else {
            // One last frame is drawn as the game pauses.
            MainForm->Pause();
            MainForm->Draw();
        }
        break;
    case WindowMessage::KeyDown:
        if (event.Key == KeyShift) ShiftDown = true;
        if (event.Key == KeyCtrl) CtrlDown = true;
        if (event.Key == KeyF12) AskForScreenshot();
        // Insert (45) is a forwarded code, so the else keeps Shift+Insert from also reaching the
        // form as a key.
        if (event.Key == KeyInsert && ShiftDown)
            Paste();
        else if (IsForwardedKeyCode(event.Key))
            MainForm->FormKeyDown(event.Key, 0);
        break;
    case WindowMessage::KeyUp:
        if (event.Key == KeyShift) ShiftDown = false;
        if (event.Key == KeyCtrl) CtrlDown = false;
        break;
    case WindowMessage::Char:
        if (event.Character == CtrlV)
            Paste();
        else if (!IsForwardedKeyCode(event.Character))
            MainForm->FormKeyDown(0, event.Character);
        break;
    case WindowMessage::SysKeyDown:
        if (event.Key == KeyEnter) MainForm->WOptions_OK_MouseUp_fromCode();
        break;
    case WindowMessage::MouseMove:
        // The arrow is asked for first, so a shape the form sets while handling the move wins.
        CursorRequest();
        MainForm->FormMouseMove(event.X, event.Y);
        break;
    case WindowMessage::ButtonDown:
        MainForm->FormMouseDown(event.Button, event.X, event.Y);
        break;
    case WindowMessage::ButtonUp:
        MainForm->FormMouseUp(event.Button, event.X, event.Y);
        break;
    case WindowMessage::Wheel:
        MainForm->FormMouseWheel(event.WheelWord);
        break;
    case WindowMessage::Size:
    case WindowMessage::Close:
        break;
    }
    // Size and Close do their work here: Size sets AppActive, and Close runs the close sequence.
    CD3DApplication::HandleWindowMessage(event);
}
