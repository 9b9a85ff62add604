/*
 * Turns SDL's events for one window into WindowEvent messages, and feeds recorded input back in as
 * SDL events. Translate filters events by window ID and, for pointer events, by source mouse. It
 * keeps the held buttons and modifier keys and appends zero or more messages to the Pending queue.
 * Poll, Wait and WaitFor fill that queue from SDL and hand out its front entry one at a time.
 * Inject pushes synthetic SDL events, marked with the replay pointer, that take the same path, and
 * InputReplayer calls Inject in frame order.
 */
#include "platform/window/WindowEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/window/KeyCodes.h"
#include "platform/window/MessageBox.h"

namespace platform {

namespace {

// The pointer that replayed events come from, told apart from the system's.
constexpr Uint32 ReplayPointer = 0x5250;

WindowEvent Message(WindowMessage message) {
    WindowEvent event;
    event.Message = message;
    return event;
}

WindowEvent CharacterEvent(uint16_t character) {
    WindowEvent event = Message(WindowMessage::Char);
    event.Character = character;
    return event;
}

// The characters the keyboard gives for keys SDL's text input leaves out: control characters, as a Windows
// window receives them (Ctrl+Enter is a line feed, Ctrl+Backspace the delete character).
std::optional<uint16_t> ControlCharacter(SDL_Keycode key, bool ctrl) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return ctrl ? 10 : 13;
    case SDLK_BACKSPACE:
        return ctrl ? 127 : 8;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_TAB:
        return 9;
    default:
        // Ctrl with a letter gives the letter's place in the alphabet: Ctrl+A is 1, Ctrl+C is 3
        // and Ctrl+Z is 26. Any other key gives none.
        if (ctrl && key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>(key - SDLK_a + 1);
        return std::nullopt;
    }
}

std::optional<MouseButton> ButtonOf(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

// Keeps the low 16 bits as a non-negative value, so -5 becomes 65531 and 70000 becomes 4464.
// Positions reaching it have passed InsideClientArea, so in-window positions below 65536 pass
// through unchanged.
int32_t Low16(int32_t value) {
    return static_cast<int32_t>(static_cast<uint16_t>(value));
}

void Push(SDL_Event& event) {
    SDL_PushEvent(&event);
}

// The game takes no pointer events outside the window's client area. SDL holds on to the pointer while a
// button is held, so a drag that leaves the window reports positions outside it (and the release there);
// without that hold SDL would report them at the window's edge instead.
bool InsideClientArea(uint32_t windowId, int32_t x, int32_t y) {
    // An unknown window ID counts as outside, which drops the event.
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

} // namespace

// Notches times 120 is cut to 16 bits for the high word, so one notch towards the player (-1)
// gives 0xFF88 there. With left and ctrl held the low word is 9, so the result is 0xFF880009 read
// as a signed value.
int32_t WheelWord(int32_t notches, bool left, bool right, bool middle, bool shift, bool ctrl) {
    const uint32_t state =
        (left ? 1u : 0u) | (right ? 2u : 0u) | (shift ? 4u : 0u) | (ctrl ? 8u : 0u) | (middle ? 16u : 0u);
    const uint32_t delta = static_cast<uint16_t>(static_cast<int16_t>(notches * 120));
    return static_cast<int32_t>(delta << 16 | state);
}

// SystemPointer is off in a headless run, so then only events from ReplayPointer pass FromPlayer.
WindowEvents::WindowEvents(uint32_t windowId) : WindowId(windowId), SystemPointer(!Headless()) {}

bool WindowEvents::FromPlayer(uint32_t mouse) const {
    return SystemPointer || mouse == ReplayPointer;
}

std::optional<WindowEvent> WindowEvents::Poll() {
    SDL_Event event;
    // Translates SDL events only until one of them yields a message, so SDL's queue is not read
    // ahead of need. Events that make no message are consumed on the way.
    while (Pending.empty() && SDL_PollEvent(&event))
        Translate(&event);
    if (Pending.empty()) return std::nullopt;
    WindowEvent next = Pending.front();
    Pending.pop_front();
    return next;
}

std::optional<WindowEvent> WindowEvents::Wait() {
    SDL_Event event;
    // The blocking wait translates one SDL event, and Poll then takes further ones without
    // blocking. A wake-up, or any event Translate drops, leaves Pending empty, so the result is
    // none unless more SDL events are already queued.
    if (Pending.empty() && SDL_WaitEvent(&event)) Translate(&event);
    return Poll();
}

std::optional<WindowEvent> WindowEvents::WaitFor(int milliseconds) {
    SDL_Event event;
    // On a timeout or an SDL error no event is translated, and the result depends only on events
    // already queued.
    if (Pending.empty() && SDL_WaitEventTimeout(&event, milliseconds)) Translate(&event);
    return Poll();
}

void WakeWindowEvents() {
    SDL_Event event;
    // Zeroing the event leaves no stale fields. Translate ignores SDL_USEREVENT, so the wake-up
    // only ends the wait.
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

void WindowEvents::Translate(const void* sdlEvent) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
    case SDL_WINDOWEVENT: {
        // Events of other windows are dropped. Hiding counts as minimizing, while showing,
        // restoring, maximizing or a size change makes a plain Size message.
        if (event.window.windowID != WindowId) return;
        WindowEvent message;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            message = Message(WindowMessage::Size);
            message.Minimized = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message = Message(WindowMessage::Size);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            message = Message(WindowMessage::Activate);
            message.Active = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            message = Message(WindowMessage::Close);
            break;
        default:
            return;
        }
        Pending.push_back(message);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Key events with window ID 0 are accepted as well as this window's.
        if (event.key.windowID != WindowId && event.key.windowID != 0) return;
        const SDL_Keycode sym = event.key.keysym.sym;
        const bool down = event.type == SDL_KEYDOWN;
        // Only left Alt sets AltHeld, so right Alt (AltGr) still types text and makes KeyDown
        // rather than SysKeyDown.
        if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT) ShiftHeld = down;
        if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) CtrlHeld = down;
        if (sym == SDLK_LALT) AltHeld = down;
        // With NumLock off, a keypad key is first looked up as a navigation key. With NumLock on,
        // or when that lookup gives 0, the SDL keycode is mapped instead. A key that maps to 0
        // makes no message.
        const int32_t keypadKey = (event.key.keysym.mod & KMOD_NUM)
                                      ? 0
                                      : KeypadNavigationKeyNumber(event.key.keysym.scancode);
        const int32_t key = keypadKey ? keypadKey : WindowsKeyNumber(sym);
        if (key == 0) return;
        WindowEvent message = Message(!down     ? WindowMessage::KeyUp
                                      : AltHeld ? WindowMessage::SysKeyDown
                                                : WindowMessage::KeyDown);
        message.Key = key;
        Pending.push_back(message);
        // Releases and Alt combinations make no Char. A KeyDown of Enter, Backspace, Escape, Tab
        // or Ctrl+letter is followed by its control character, which SDL's text input does not
        // deliver.
        if (!down || AltHeld) return;
        if (std::optional<uint16_t> character = ControlCharacter(sym, CtrlHeld))
            Pending.push_back(CharacterEvent(*character));
        return;
    }
    case SDL_TEXTINPUT:
        if (event.text.windowID != WindowId && event.text.windowID != 0) return;
        // Alt with a key is a menu shortcut, not typing; AltGr (right Alt) types characters.
        if (AltHeld || CtrlHeld) return;
        // Text typed with Ctrl is dropped, because Ctrl+letter already made its control character
        // on KeyDown. Each code unit becomes its own Char message.
        for (uint16_t unit : Utf16CodeUnits(event.text.text))
            Pending.push_back(CharacterEvent(unit));
        return;
    case SDL_MOUSEMOTION: {
        if (event.motion.windowID != WindowId || !FromPlayer(event.motion.which) ||
            !InsideClientArea(WindowId, event.motion.x, event.motion.y))
            return;
        WindowEvent message = Message(WindowMessage::MouseMove);
        message.X = Low16(event.motion.x);
        message.Y = Low16(event.motion.y);
        Pending.push_back(message);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.windowID != WindowId || !FromPlayer(event.button.which)) return;
        std::optional<MouseButton> button = ButtonOf(event.button.button);
        if (!button) return;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        (*button == MouseButton::Left    ? LeftHeld
         : *button == MouseButton::Right ? RightHeld
                                         : MiddleHeld) = down;
        // The held flags are already updated at this point, so a release outside the window still
        // clears its button for later wheel words, even though no ButtonUp is made. Buttons other
        // than left, right and middle were ignored above.
        if (!InsideClientArea(WindowId, event.button.x, event.button.y)) return;
        WindowEvent message = Message(down ? WindowMessage::ButtonDown : WindowMessage::ButtonUp);
        message.Button = *button;
        message.X = Low16(event.button.x);
        message.Y = Low16(event.button.y);
        Pending.push_back(message);
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.windowID != WindowId || !FromPlayer(event.wheel.which) || event.wheel.y == 0) return;
        // A flipped wheel reports inverted y, so negating it keeps positive meaning away from the
        // player. Scrolling with y 0, such as horizontal-only scrolling, made no message above.
        const int32_t notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        WindowEvent message = Message(WindowMessage::Wheel);
        message.WheelWord = WheelWord(notches, LeftHeld, RightHeld, MiddleHeld, ShiftHeld, CtrlHeld);
        Pending.push_back(message);
        return;
    }
    default:
        return;
    }
}

// Each replay kind becomes the SDL events a player's action would make. Poll or Wait translate
// them later with the same filters as real input. The event is zeroed first, so any field a kind
// does not set stays 0.
void WindowEvents::Inject(const ReplayEvent& replay) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    auto windowEvent = [&](SDL_WindowEventID id) {
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId;
        event.window.event = static_cast<Uint8>(id);
        Push(event);
    };
    auto keyEvent = [&](bool down, int32_t windowsKey) {
        const SDL_Keycode sym = SdlKeyCode(windowsKey);
        // Only left Shift, Ctrl and Alt are tracked. A replayed press of one of them stays in the
        // mod of every following injected key until its release is injected.
        const uint16_t modifier = sym == SDLK_LSHIFT  ? KMOD_LSHIFT
                                  : sym == SDLK_LCTRL ? KMOD_LCTRL
                                  : sym == SDLK_LALT  ? KMOD_LALT
                                                      : 0;
        InjectedModifiers = down ? InjectedModifiers | modifier : InjectedModifiers & ~modifier;
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        // Replayed keys are the keys a Windows window receives with NumLock on, so a keypad key number
        // (96 to 105, 110) replays that keypad key.
        event.key.keysym.mod = InjectedModifiers | KMOD_NUM;
        Push(event);
    };
    auto buttonEvent = [&](bool down) {
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowId;
        // ReplayPointer lets the event pass FromPlayer, even in a headless run.
        event.button.which = ReplayPointer;
        event.button.button = replay.Button == ReplayButton::Left    ? SDL_BUTTON_LEFT
                              : replay.Button == ReplayButton::Right ? SDL_BUTTON_RIGHT
                                                                     : SDL_BUTTON_MIDDLE;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = replay.X;
        event.button.y = replay.Y;
        Push(event);
    };
    switch (replay.Kind) {
    case ReplayKind::Move:
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowId;
        event.motion.which = ReplayPointer;
        event.motion.x = replay.X;
        event.motion.y = replay.Y;
        Push(event);
        return;
    case ReplayKind::ButtonDown:
        return buttonEvent(true);
    case ReplayKind::ButtonUp:
        return buttonEvent(false);
    case ReplayKind::Key:
        // A Key replay is a full press: a down event followed by an up event, pushed separately.
        keyEvent(true, replay.Key);
        return keyEvent(false, replay.Key);
    case ReplayKind::KeyDown:
        return keyEvent(true, replay.Key);
    case ReplayKind::KeyUp:
        return keyEvent(false, replay.Key);
    case ReplayKind::Text: {
        // An SDL text event holds up to 31 bytes; the text is cut between whole characters.
        size_t at = 0;
        while (at < replay.Text.size()) {
            // Each chunk takes at most one byte less than the text field, which leaves the zero
            // terminator from the memset. A cut that falls on a UTF-8 continuation byte (10xxxxxx)
            // moves back to that character's lead byte. For 40 ASCII bytes the chunks are 31 and 9
            // bytes; a 2-byte character at bytes 30 and 31 moves the first cut to 30.
            size_t end = std::min(at + sizeof event.text.text - 1, replay.Text.size());
            while (end < replay.Text.size() && end > at && (replay.Text[end] & 0xC0) == 0x80)
                --end;
            std::memset(&event, 0, sizeof event);
            event.type = SDL_TEXTINPUT;
            event.text.windowID = WindowId;
            std::memcpy(event.text.text, replay.Text.data() + at, end - at);
            Push(event);
            at = end;
        }
        return;
    }
    case ReplayKind::Wheel:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = WindowId;
        event.wheel.which = ReplayPointer;
        // The direction is set to normal, so Translate takes Notches as given.
        event.wheel.y = replay.Notches;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(event);
        return;
    case ReplayKind::FocusLost:
        return windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    case ReplayKind::FocusGained:
        return windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    case ReplayKind::Minimize:
        return windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    case ReplayKind::Restore:
        return windowEvent(SDL_WINDOWEVENT_RESTORED);
    case ReplayKind::Close:
        return windowEvent(SDL_WINDOWEVENT_CLOSE);
    }
}

void InputReplayer::InjectDue(uint32_t framesRun) {
    // Events must be in frame order, because the loop stops at the first event of a later frame.
    // Next only moves forward, so each event is injected once.
    while (Next < Events.size() && Events[Next].Frame <= framesRun)
        Target.Inject(Events[Next++]);
}

bool InputReplayer::InjectNext() {
    if (Next >= Events.size()) return false;
    // Passing the next event's own frame injects that event and every following event of the same
    // frame.
    InjectDue(Events[Next].Frame);
    return true;
}

} // namespace platform
