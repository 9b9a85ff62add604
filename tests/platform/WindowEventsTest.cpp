/*
 * Checks how WindowEvents turns SDL events for one window into WindowEvent messages carrying key
 * codes, characters, pointer positions, wheel words and window states. Most tests feed input
 * through ParseInputReplay and Inject, using lines of the form "frame verb arguments", then drain
 * Poll; Press pushes raw SDL key events instead. The fixture gives each test a fresh hidden 320 ×
 * 200 window and an empty queue. Further tests cover the WheelWord packing, InputReplayer's frame
 * timing, filtering by window id, waking a Wait from another thread, and the clipboard.
 */
#include "platform/window/WindowEvents.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "platform/window/GameWindow.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Pointer.h"

namespace {

using platform::MouseButton;
using platform::WindowEvent;
using platform::WindowMessage;

// The high 16 bits hold notches times 120 as a signed value, so 1 gives 0x0078, -1 gives 0xFF88
// and 2 gives 0x00F0; the low bits hold flags, left alone being 1 and right, middle, shift and
// ctrl together 0x1E.
TEST(WheelWord, NotchesInTheHighWordButtonsAndModifiersInTheLow) {
    struct Case {
        int32_t notches;
        bool left, right, middle, shift, ctrl;
        uint32_t word;
    };
    const Case cases[] = {
        {1, false, false, false, false, false, 0x00780000u},
        {-1, false, false, false, false, false, 0xFF880000u},
        {2, true, false, false, false, false, 0x00F00001u},
        {-3, false, true, true, true, true, 0xFE98001Eu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            static_cast<uint32_t>(platform::WheelWord(c.notches, c.left, c.right, c.middle, c.shift, c.ctrl)),
            c.word);
}

class WindowEventsTest : public testing::Test {
protected:
    // Video starts once for the whole suite, and every window below needs it.
    static void SetUpTestSuite() { ASSERT_TRUE(platform::StartVideo(true)); }

    // A plain window: the translation needs only its id.
    void SetUp() override {
        Window = SDL_CreateWindow("events", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
        ASSERT_TRUE(Window);
        // Events are translated only for this window's id.
        Events = std::make_unique<platform::WindowEvents>(SDL_GetWindowID(Window));
        // Drains whatever creating the window queued, so each test counts only its own events.
        while (Events->Poll()) {
        }
    }
    void TearDown() override { SDL_DestroyWindow(Window); }

    std::vector<WindowEvent> Replay(const char* text) {
        // Each parsed line is queued at once, whatever frame it names.
        for (const platform::ReplayEvent& event : platform::ParseInputReplay(text))
            Events->Inject(event);
        std::vector<WindowEvent> seen;
        // Polling stops at the first empty result, so every queued event is read.
        while (std::optional<WindowEvent> event = Events->Poll())
            seen.push_back(*event);
        return seen;
    }

    // What the keyboard sends for one key press and release, as SDL reports it.
    std::vector<WindowEvent> Press(SDL_Scancode scancode, SDL_Keycode sym, uint16_t modifiers) {
        SDL_Event event{};
        event.key.windowID = SDL_GetWindowID(Window);
        // The keysym fields are the scancode, the key symbol, the modifier mask and an unused
        // field.
        event.key.keysym = {scancode, sym, modifiers, 0};
        // Pushes the press and then the release, so each call yields the key's down and up
        // translations.
        for (bool down : {true, false}) {
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&event);
        }
        std::vector<WindowEvent> seen;
        while (std::optional<WindowEvent> translated = Events->Poll())
            seen.push_back(*translated);
        return seen;
    }

    SDL_Window* Window = nullptr;
    std::unique_ptr<platform::WindowEvents> Events;
};

TEST_F(WindowEventsTest, KeypadKeysWithoutNumLockAreTheNavigationKeys) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint16_t modifiers;
        int32_t key;
    };
    // With Num Lock off, keypad 4, 8, 6, 2 and period give the navigation codes, 37 being the same
    // as the Left arrow; with KMOD_NUM, keypad 4 gives 100 instead. The KP_6 row has no key
    // symbol, so the translation must go by scancode.
    const Case cases[] = {
        {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, 37},    {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 38},
        {SDL_SCANCODE_KP_6, SDLK_UNKNOWN, KMOD_NONE, 39}, {SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_SHIFT, 40},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, 46}, {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, 100},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        std::vector<WindowEvent> seen = Press(c.scancode, c.sym, c.modifiers);
        // Exactly two messages are expected, because keypad presses produce no Char.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].Message, WindowMessage::KeyDown);
        EXPECT_EQ(seen[0].Key, c.key);
        EXPECT_EQ(seen[1].Message, WindowMessage::KeyUp);
        EXPECT_EQ(seen[1].Key, c.key);
    }
}

TEST_F(WindowEventsTest, CtrlWithEnterOrBackspaceGivesTheWindowsControlCharacters) {
    struct Case {
        const char* input;
        int32_t key;
        uint16_t character;
    };
    // Replay code 17 holds Ctrl: Ctrl+Enter must give character 10 and Ctrl+Backspace 127, while
    // Backspace alone gives 8.
    const Case cases[] = {
        {"0 keydown 17\n0 key 13\n0 keyup 17", 13, 10},
        {"0 keydown 17\n0 key 8\n0 keyup 17", 8, 127},
        {"0 key 8", 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<WindowEvent> seen = Replay(c.input);
        // The Char is looked for right after the key's own KeyDown, since the Ctrl key adds
        // messages of its own.
        auto down = std::find_if(seen.begin(), seen.end(), [&](const WindowEvent& event) {
            return event.Message == WindowMessage::KeyDown && event.Key == c.key;
        });
        ASSERT_NE(down, seen.end());
        ASSERT_NE(down + 1, seen.end());
        EXPECT_EQ(down[1].Message, WindowMessage::Char);
        EXPECT_EQ(down[1].Character, c.character);
    }
}

TEST_F(WindowEventsTest, EnterGivesItsKeyAndTheCarriageReturnCharacter) {
    // The "key" verb expands to a down, a character and an up.
    auto seen = Replay("0 key 13");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Message, WindowMessage::KeyDown);
    EXPECT_EQ(seen[0].Key, 13);
    EXPECT_EQ(seen[1].Message, WindowMessage::Char);
    EXPECT_EQ(seen[1].Character, 13);
    EXPECT_EQ(seen[2].Message, WindowMessage::KeyUp);
    EXPECT_EQ(seen[2].Key, 13);
}

TEST_F(WindowEventsTest, TextBecomesOneCharacterPerCodeUnit) {
    // The UTF-8 text becomes its UTF-16 code units, one Char each, and the last character takes
    // two units as a surrogate pair.
    auto seen = Replay("0 text \"a-\xC3\xA9\xF0\x9F\x98\x80\"");
    std::vector<uint16_t> characters;
    for (const WindowEvent& event : seen) {
        EXPECT_EQ(event.Message, WindowMessage::Char);
        characters.push_back(event.Character);
    }
    EXPECT_EQ(characters, (std::vector<uint16_t>{'a', '-', 0xE9, 0xD83D, 0xDE00}));
}

TEST_F(WindowEventsTest, LongTextIsCutBetweenWholeCharacters) {
    std::string text(30, 'x');
    text += "\xC3\xA9\xC3\xA9";
    auto seen = Replay(("0 text \"" + text + "\"").c_str());
    // Thirty single-byte characters and two two-byte ones, 34 bytes in all, must arrive as 32
    // characters with neither two-byte character split.
    ASSERT_EQ(seen.size(), 32u);
    EXPECT_EQ(seen[30].Character, 0xE9);
    EXPECT_EQ(seen[31].Character, 0xE9);
}

TEST_F(WindowEventsTest, CtrlWithALetterGivesItsControlCharacter) {
    auto seen = Replay("0 keydown 17\n0 key 86\n0 keyup 17");
    std::vector<WindowMessage> messages;
    for (const WindowEvent& event : seen)
        messages.push_back(event.Message);
    // Ctrl and V each give a KeyDown and a KeyUp with one Char between them, and 86 minus 64 gives
    // control character 22.
    ASSERT_EQ(messages,
              (std::vector<WindowMessage>{WindowMessage::KeyDown, WindowMessage::KeyDown, WindowMessage::Char,
                                          WindowMessage::KeyUp, WindowMessage::KeyUp}));
    EXPECT_EQ(seen[0].Key, 17);
    EXPECT_EQ(seen[1].Key, 86);
    EXPECT_EQ(seen[2].Character, 22);
}

TEST_F(WindowEventsTest, AltWithEnterIsASystemKey) {
    auto seen = Replay("0 keydown 18\n0 key 13\n0 keyup 18");
    // Alt, code 18, turns both presses into SysKeyDown and adds no Char, while the Enter release
    // arrives as a plain KeyUp.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].Message, WindowMessage::SysKeyDown);
    EXPECT_EQ(seen[1].Message, WindowMessage::SysKeyDown);
    EXPECT_EQ(seen[1].Key, 13);
    EXPECT_EQ(seen[2].Message, WindowMessage::KeyUp);
}

TEST_F(WindowEventsTest, PointerButtonsAndWheel) {
    auto seen =
        Replay("0 move 100 199\n0 down 5 6\n0 wheel -1\n0 up 5 6\n0 rdown 7 8\n0 mup 9 10\n0 wheel 2");
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].Message, WindowMessage::MouseMove);
    EXPECT_EQ(seen[0].X, 100);
    EXPECT_EQ(seen[0].Y, 199);
    EXPECT_EQ(seen[1].Message, WindowMessage::ButtonDown);
    EXPECT_EQ(seen[1].Button, MouseButton::Left);
    EXPECT_EQ(seen[1].X, 5);
    // The left button, pressed by "down", is held while the wheel turns, giving -120 in the high
    // word and flag 1 in the low.
    EXPECT_EQ(static_cast<uint32_t>(seen[2].WheelWord), 0xFF880001u) << "left button held";
    EXPECT_EQ(seen[3].Message, WindowMessage::ButtonUp);
    EXPECT_EQ(seen[4].Button, MouseButton::Right);
    EXPECT_EQ(seen[5].Message, WindowMessage::ButtonUp);
    EXPECT_EQ(seen[5].Button, MouseButton::Middle);
    // After "up" releases the left button and "rdown" presses the right, 2 notches give 240 with
    // flag 2; "mup" releases the middle button.
    EXPECT_EQ(static_cast<uint32_t>(seen[6].WheelWord), 0x00F00002u) << "right button held";
}

// The window never captures the pointer, so a drag that leaves it (SDL still reports the move that leaves,
// and the release outside) gives nothing, where a wrapped position would reach the scripts.
TEST_F(WindowEventsTest, PointerEventsOutsideTheClientAreaAreDropped) {
    // Inside means 0 ≤ x < 320 and 0 ≤ y < 200, so the moves to (-1,-2), (320,5) and (5,200) and
    // the release at (-30,-20) are dropped, while (319,199) passes.
    auto seen = Replay("0 down 100 100\n0 move -1 -2\n0 move 320 5\n0 move 5 200\n0 up -30 -20\n0 wheel 1\n"
                       "0 move 319 199");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Message, WindowMessage::ButtonDown);
    EXPECT_EQ(seen[1].Message, WindowMessage::Wheel);
    // The wheel word carries no button flag, so the dropped release still let go of the held left
    // button.
    EXPECT_EQ(static_cast<uint32_t>(seen[1].WheelWord), 0x00780000u)
        << "the release outside let go of the button";
    EXPECT_EQ(seen[2].Message, WindowMessage::MouseMove);
    EXPECT_EQ(seen[2].X, 319);
    EXPECT_EQ(seen[2].Y, 199);
}

// A headless run's window can lie under the pointer of a virtual display: what that pointer does never reaches
// the game, while the replayed pointer still does.
TEST_F(WindowEventsTest, HeadlessTakesOnlyTheReplayedPointer) {
    // Headless mode is read when WindowEvents is built, so turning it off right afterwards still
    // leaves this instance headless.
    platform::SetHeadless(true);
    platform::WindowEvents headless(SDL_GetWindowID(Window));
    platform::SetHeadless(false);
    // A system move, left press and wheel turn for the same window are pushed before the replay,
    // and none of them may appear.
    SDL_Event systemEvents[3]{};
    systemEvents[0].type = SDL_MOUSEMOTION;
    systemEvents[0].motion.windowID = SDL_GetWindowID(Window);
    systemEvents[0].motion.x = 10;
    systemEvents[1].type = SDL_MOUSEBUTTONDOWN;
    systemEvents[1].button.windowID = SDL_GetWindowID(Window);
    systemEvents[1].button.button = SDL_BUTTON_LEFT;
    systemEvents[2].type = SDL_MOUSEWHEEL;
    systemEvents[2].wheel.windowID = SDL_GetWindowID(Window);
    systemEvents[2].wheel.y = 1;
    for (SDL_Event& event : systemEvents)
        SDL_PushEvent(&event);
    for (const platform::ReplayEvent& event : platform::ParseInputReplay("0 move 7 8\n0 down 7 8\n0 wheel 1"))
        headless.Inject(event);
    std::vector<WindowMessage> seen;
    while (std::optional<WindowEvent> event = headless.Poll()) {
        seen.push_back(event->Message);
        if (event->Message == WindowMessage::MouseMove) {
            // The system move was at x 10, so x 7 proves this move is the replayed one.
            EXPECT_EQ(event->X, 7);
        }
    }
    EXPECT_EQ(seen, (std::vector<WindowMessage>{WindowMessage::MouseMove, WindowMessage::ButtonDown,
                                                WindowMessage::Wheel}));
}

TEST_F(WindowEventsTest, WindowStateEvents) {
    auto seen = Replay("0 focus lost\n0 focus gained\n0 minimize\n0 restore\n0 close");
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].Message, WindowMessage::Activate);
    EXPECT_FALSE(seen[0].Active);
    EXPECT_TRUE(seen[1].Active);
    EXPECT_EQ(seen[2].Message, WindowMessage::Size);
    EXPECT_TRUE(seen[2].Minimized);
    EXPECT_EQ(seen[3].Message, WindowMessage::Size);
    EXPECT_FALSE(seen[3].Minimized);
    EXPECT_EQ(seen[4].Message, WindowMessage::Close);
}

TEST_F(WindowEventsTest, ReplayerInjectsEventsOnceTheirFrameHasCome) {
    // The replay holds events at frames 0, 2, 2 and 7.
    platform::InputReplayer replayer(
        platform::ParseInputReplay("0 move 1 1\n2 move 2 2\n2 move 3 3\n7 close"), *Events);
    auto drain = [&] {
        std::vector<int32_t> xs;
        while (std::optional<WindowEvent> event = Events->Poll())
            xs.push_back(event->X);
        return xs;
    };
    // InjectDue(n) queues the events whose frame has come by n: frame 1 adds nothing, and frame 2
    // adds both of its events in order.
    replayer.InjectDue(0);
    EXPECT_EQ(drain(), (std::vector<int32_t>{1}));
    replayer.InjectDue(1);
    EXPECT_TRUE(drain().empty());
    replayer.InjectDue(2);
    EXPECT_EQ(drain(), (std::vector<int32_t>{2, 3}));
    // InjectNext queues the next pending event whatever its frame, here the close at frame 7, and
    // returns false once none remain.
    EXPECT_TRUE(replayer.InjectNext());
    std::optional<WindowEvent> close = Events->Poll();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->Message, WindowMessage::Close);
    EXPECT_FALSE(replayer.InjectNext());
}

TEST_F(WindowEventsTest, EventsOfOtherWindowsAreLeftOut) {
    // This id belongs to no window in this test, so events of the fixture window must not reach
    // it.
    platform::WindowEvents other(SDL_GetWindowID(Window) + 1000);
    platform::ReplayEvent move;
    move.X = 4;
    Events->Inject(move);
    EXPECT_FALSE(other.Poll());
}

TEST_F(WindowEventsTest, AWakeUpFromAnotherThreadEndsAWaitWithoutAnEvent) {
    // The waker may run before Wait starts, so the wake-up must still end the next Wait, which
    // then returns no event.
    std::thread waker(platform::WakeWindowEvents);
    EXPECT_FALSE(Events->Wait());
    waker.join();
    platform::ReplayEvent move;
    move.X = 9;
    Events->Inject(move);
    // After the wake-up, Wait returns real events again.
    std::optional<WindowEvent> event = Events->Wait();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->X, 9);
}

TEST(Clipboard, HoldsText) {
    // Video must be running for the clipboard, so this test, which has no fixture, calls
    // StartVideo itself.
    ASSERT_TRUE(platform::StartVideo(true));
    platform::SetClipboardText("p\xC3\xA9-");
    EXPECT_EQ(platform::ClipboardText(), "p\xC3\xA9-");
}

} // namespace
