#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/window/InputReplay.h"

// The game window's events, translated from SDL's into the messages the shell handles: size (minimized or
// not), focus of the application, close, keys with Windows key numbers, characters as UTF-16 code units,
// pointer moves and buttons at client positions, and the wheel word.
namespace platform {

enum class WindowMessage {
    Size,       // Minimized tells whether the window was minimized or hidden
    Activate,   // Active tells whether the application gained the focus
    Close,      // the window's close button
    KeyDown,    // Key
    KeyUp,      // Key
    SysKeyDown, // Key, pressed with Alt held
    Char,       // Character
    MouseMove,  // X, Y
    ButtonDown, // Button, X, Y
    ButtonUp,   // Button, X, Y
    Wheel,      // WheelWord
};

enum class MouseButton { Left, Right, Middle };

struct WindowEvent {
    WindowMessage Message = WindowMessage::Size;
    bool Minimized = false;
    bool Active = false;
    int32_t Key = 0;
    uint16_t Character = 0;
    MouseButton Button = MouseButton::Left;
    // Client position, each as the low 16 bits taken unsigned.
    int32_t X = 0, Y = 0;
    // High 16 bits: notches × 120, positive away from the player; low 16 bits: left 1, right 2, shift 4,
    // ctrl 8, middle 16.
    int32_t WheelWord = 0;
};

// Ends a Wait on the main thread; callable from any thread.
void WakeWindowEvents();

// The wheel word of a number of notches and the held buttons and modifier keys.
int32_t WheelWord(int32_t notches, bool left, bool right, bool middle, bool shift, bool ctrl);

class WindowEvents {
public:
    // In a headless run the system's pointer is not a player's: only replayed pointer events reach the game,
    // as on a display with no pointer at all (a window on a test's virtual display lies under its pointer).
    explicit WindowEvents(uint32_t windowId);

    // The next event if one is waiting.
    std::optional<WindowEvent> Poll();
    // Waits until SDL has any event, then gives the next window event if that made one (a wake-up makes
    // none).
    std::optional<WindowEvent> Wait();
    // The same, waiting at most the given time.
    std::optional<WindowEvent> WaitFor(int milliseconds);

    // Puts a recorded event into SDL's queue as the SDL events a player's action makes.
    void Inject(const ReplayEvent& event);

private:
    void Translate(const void* sdlEvent);
    // Whether a pointer event from this mouse reaches the game.
    bool FromPlayer(uint32_t mouse) const;

    uint32_t WindowId;
    bool SystemPointer;
    std::deque<WindowEvent> Pending;
    bool LeftHeld = false, RightHeld = false, MiddleHeld = false;
    bool ShiftHeld = false, CtrlHeld = false, AltHeld = false;
    // Modifier keys held by injected events, for the key events injected after them.
    uint16_t InjectedModifiers = 0;
};

// Replays recorded events: the events of frame number N go into SDL's queue once N frame turns have run.
class InputReplayer {
public:
    InputReplayer(std::vector<ReplayEvent> events, WindowEvents& target)
        : Events(std::move(events)), Target(target) {}
    // Injects every event whose frame number is at most framesRun.
    void InjectDue(uint32_t framesRun);
    // Injects the events of the next frame number that has any, whatever turn the loop is at (the loop waits
    // for events and runs no frames, for example while the window is minimized); false when none are left.
    bool InjectNext();

private:
    std::vector<ReplayEvent> Events;
    WindowEvents& Target;
    size_t Next = 0;
};

} // namespace platform
