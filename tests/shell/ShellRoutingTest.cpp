/*
 * Routes window events through a CD3DGame built without a window. The main form's script host is
 * replaced by a Lua host whose handlers append "name args;" to the global seen. Tests send
 * WindowEvents to HandleWindowMessage and compare seen, or read the form, clock and pointer state.
 * They cover key and character routing, clipboard paste, mouse buttons, loading mode, the wheel,
 * Alt+Enter, pause time, the pointer counter and shapes, the video memory threshold and frame-step
 * script functions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "foundation/BrimLogEngine.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Pointer.h"
#include "scripting/LuaLib.h"
#include "shell/App.h"
#include "shell/GameClock.h"
#include "shell/MainForm.h"

namespace {

using platform::MouseButton;
using platform::WindowEvent;
using platform::WindowMessage;

// Each helper sets only the message and the fields it uses, leaving the other fields as a default
// WindowEvent has them.
WindowEvent Key(WindowMessage message, int32_t key) {
    WindowEvent event;
    event.Message = message;
    event.Key = key;
    return event;
}

WindowEvent Character(uint16_t character) {
    WindowEvent event;
    event.Message = WindowMessage::Char;
    event.Character = character;
    return event;
}

WindowEvent Pointer(WindowMessage message, MouseButton button, int32_t x, int32_t y) {
    WindowEvent event;
    event.Message = message;
    event.Button = button;
    event.X = x;
    event.Y = y;
    return event;
}

WindowEvent Focus(bool active) {
    WindowEvent event;
    event.Message = WindowMessage::Activate;
    event.Active = active;
    return event;
}

// The game object without a window or device, its main form with a script host that records every callback
// in the global "seen".
class ShellRouting : public testing::Test {
protected:
    // Runs once for the whole suite. The log engine is started only if none exists yet, and a
    // failed runtime binding prints the load error.
    static void SetUpTestSuite() {
        static const std::filesystem::path logs =
            std::filesystem::temp_directory_path() / ("brim-shell-" + std::to_string(::getpid()));
        std::filesystem::create_directories(logs);
        if (!LogEngine) StartLogEngine(logs.string() + "/");
        ASSERT_TRUE(platform::StartVideo(true));
        ASSERT_GT(BindScriptRuntime(""), 0) << ScriptRuntimeLoadError();
    }

    // Each test gets a new game, a 10 ms fixed step and a start tick at now, so pause and clock
    // values are exact.
    void SetUp() override {
        UseFixedStep(10);
        Game = std::make_unique<CD3DGame>();
        Form = Game->MainForm;
        GameStartTick = GameTick();
        Form->ScriptHost = std::make_unique<TMyLua>(false);
        // The script's record function joins the handler name and each argument, turned to text by
        // tostring, with spaces, then appends ';' to seen.
        Form->ScriptHost->Start({
            "seen = ''",
            "local function record(name, ...)",
            "  local parts = {name}",
            "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring(select(i, ...)) end",
            "  seen = seen .. table.concat(parts, ' ') .. ';'",
            "end",
            "function A_KeyDown(...) record('key', ...) end",
            "function A_MouseDown(...) record('down', ...) end",
            "function A_MouseUp(...) record('up', ...) end",
            "function A_MouseMove(...) record('move', ...) end",
            "function A_MouseWhell(...) record('wheel', ...) end",
            "function A_WOptions_OK_MouseUp_fromCode(...) record('options', ...) end",
            "function G_Pause(...) record('pause', ...) end",
            "function G_RePause(...) record('repause', ...) end",
        });
    }

    // The global seen is pushed onto the Lua stack, copied, and the stack is cleared so repeated
    // calls leave nothing behind.
    std::string Seen() {
        lua_State* L = Form->ScriptHost->State();
        lua_getglobal(L, "seen");
        std::string seen = lua_tostring(L, -1);
        LuaApi.lua_settop(L, 0);
        return seen;
    }

    void Send(std::initializer_list<WindowEvent> events) {
        for (const WindowEvent& event : events)
            Game->HandleWindowMessage(event);
    }

    std::unique_ptr<CD3DGame> Game;
    TMainForm* Form = nullptr;
};

TEST_F(ShellRouting, EnterRaisesItsKeyOnceAndLettersTheirCharacters) {
    // KeyDown 13 gives "key 13 0" and its Char 13 is dropped. The KeyDowns for 65 and 37 differ:
    // 65 raises nothing and its 'a' character raises "key 0 97", while 37 raises "key 37 0".
    // Key-up events raise nothing.
    Send({Key(WindowMessage::KeyDown, 13), Character(13), Key(WindowMessage::KeyUp, 13),
          Key(WindowMessage::KeyDown, 65), Character('a'), Key(WindowMessage::KeyDown, 37)});
    EXPECT_EQ(Seen(), "key 13 0;key 0 97;key 37 0;");
}

TEST_F(ShellRouting, CharactersEqualToForwardedKeysAreDropped) {
    // '#' through '(' are character codes 35 to 40, '-' is 45 and '.' is 46, all equal to
    // forwarded key codes, so as characters they are dropped. 0xE9 is 233 and passes.
    for (uint16_t c : std::u16string(u"#$%&'(-."))
        Send({Character(c)});
    Send({Character(0xE9)});
    EXPECT_EQ(Seen(), "key 0 233;");
}

TEST_F(ShellRouting, ShiftInsertAndCtrlVPasteTheClipboardUnfiltered) {
    platform::SetClipboardText("a-\xC3\xA9");
    // Insert without Shift raises only its own key callback.
    Send({Key(WindowMessage::KeyDown, 45)});
    EXPECT_EQ(Seen(), "key 45 0;");
    // With Shift down, Insert also pastes the clipboard as one character callback per character.
    // The '-' (45) passes here although a typed 45 is dropped. The two-byte sequence arrives as
    // the single code 233.
    Send({Key(WindowMessage::KeyDown, 16), Key(WindowMessage::KeyDown, 45), Key(WindowMessage::KeyUp, 16)});
    EXPECT_EQ(Seen(), "key 45 0;key 0 97;key 0 45;key 0 233;");
    // The Shift key-up clears ShiftDown, so a later Insert would not paste.
    EXPECT_FALSE(Game->ShiftDown);
    // Ctrl+V arrives as character 22 and pastes the same three characters, while the Ctrl key
    // itself raises nothing.
    Send({Key(WindowMessage::KeyDown, 17), Character(22), Key(WindowMessage::KeyUp, 17)});
    EXPECT_EQ(Seen(), "key 45 0;key 0 97;key 0 45;key 0 233;key 0 97;key 0 45;key 0 233;");
}

TEST_F(ShellRouting, AnEmptyClipboardPastesNothing) {
    platform::SetClipboardText("");
    // Character 22 with an empty clipboard raises no callback at all.
    Send({Character(22)});
    EXPECT_EQ(Seen(), "");
}

TEST_F(ShellRouting, OnlyTheLeftButtonReachesTheScripts) {
    // Right and middle button events raise nothing, and left button events pass their own x and y.
    Send({Pointer(WindowMessage::ButtonDown, MouseButton::Right, 5, 6),
          Pointer(WindowMessage::ButtonUp, MouseButton::Right, 5, 6),
          Pointer(WindowMessage::ButtonDown, MouseButton::Middle, 5, 6),
          Pointer(WindowMessage::ButtonDown, MouseButton::Left, 7, 8),
          Pointer(WindowMessage::ButtonUp, MouseButton::Left, 9, 10)});
    EXPECT_EQ(Seen(), "down 7 8;up 9 10;");
}

TEST_F(ShellRouting, DuringALoadClicksAreDroppedAndMovesStillSent) {
    // With LoadingMode set, both clicks are dropped. Each move passes the last position and then
    // the new one, and the first last position is 0 0.
    Form->LoadingMode = true;
    Send({Pointer(WindowMessage::ButtonDown, MouseButton::Left, 7, 8),
          Pointer(WindowMessage::ButtonUp, MouseButton::Left, 7, 8),
          Pointer(WindowMessage::MouseMove, MouseButton::Left, 3, 4),
          Pointer(WindowMessage::MouseMove, MouseButton::Left, 5, 6)});
    EXPECT_EQ(Seen(), "move 0 0 3 4;move 3 4 5 6;");
}

TEST_F(ShellRouting, TheWheelWordPassesWhole) {
    WindowEvent wheel;
    wheel.Message = WindowMessage::Wheel;
    // 0xFF880009 read as a signed 32-bit value is −7864311, and the handler gets that one number
    // rather than separate parts.
    wheel.WheelWord = static_cast<int32_t>(0xFF880009u);
    Send({wheel});
    EXPECT_EQ(Seen(), "wheel -7864311;");
}

TEST_F(ShellRouting, AltEnterAsksForTheOptionsOnScreensTallerThan600) {
    // The offscreen driver's desktop is 768 pixels high.
    Send({Key(WindowMessage::SysKeyDown, 13), Key(WindowMessage::SysKeyDown, 65)});
    // SysKeyDown 13 calls the options handler with no arguments, and SysKeyDown 65 raises nothing.
    EXPECT_EQ(Seen(), "options;");
}

TEST_F(ShellRouting, APauseIsLeftOutOfTheGameTime) {
    Send({Focus(true)});
    EXPECT_EQ(Seen(), "") << "a focus gain without a pause does nothing";
    for (int i = 0; i < 3; ++i)
        AdvanceFixedStep();
    Form->Pause();
    EXPECT_TRUE(Form->Paused);
    EXPECT_EQ(Form->PauseStart, 30u);
    // A second Pause while paused changes nothing and calls G_Pause only once, as seen shows.
    Form->Pause();
    for (int i = 0; i < 50; ++i)
        AdvanceFixedStep();
    // After 50 more steps, or 500 ms, a focus gain ends the pause. It stores 500 as
    // LastPauseLength, calls G_RePause with it, and takes those 500 ms out of the game time, which
    // reads 30 again.
    Send({Focus(true)});
    EXPECT_FALSE(Form->Paused);
    EXPECT_EQ(Form->LastPauseLength, 500u);
    EXPECT_EQ(ReadGameTime(), 30);
    EXPECT_EQ(Seen(), "pause;repause 500;");
}

TEST_F(ShellRouting, ShowCursorChangesThePointerOneStepAtMost) {
    // Two hides in a row leave CursorShown at 0 rather than going below it, so one show is enough
    // to bring the pointer back.
    Form->CursorShown = 1;
    platform::ShowPointer(true);
    Form->showcursor(false);
    Form->showcursor(false);
    EXPECT_FALSE(platform::PointerShown());
    EXPECT_EQ(Form->CursorShown, 0);
    Form->showcursor(true);
    EXPECT_TRUE(platform::PointerShown());
    EXPECT_EQ(Form->CursorShown, 1);
}

TEST_F(ShellRouting, InWindowModeThePointerIsTheArrowAgainAtTheNextMove) {
    using platform::CursorShape;
    // The game is marked active and ready, so mouse moves reach the pointer handling.
    Game->AppActive = true;
    Game->m_bReady = true;
    Game->WindowedMode = true;
    // The form's methods are published so scripts can call SetCursor.
    Form->ScriptHost->PublishObjectMethods(*Form);
    ASSERT_EQ(Form->ScriptHost->RunText("SetCursor('hand')"), 0);
    EXPECT_EQ(platform::CurrentCursorShape(), CursorShape::Hand);
    // In window mode a move puts the Arrow back before A_MouseMove runs, so a shape set by that
    // handler is the one left showing.
    Send({Pointer(WindowMessage::MouseMove, MouseButton::Left, 3, 4)});
    EXPECT_EQ(platform::CurrentCursorShape(), CursorShape::Arrow);

    // A shape set while the move is handled stays until the next move.
    ASSERT_EQ(Form->ScriptHost->RunText("function A_MouseMove(lx, ly, x, y) if x < 10 then SetCursor('lupa') "
                                        "end end"),
              0);
    Send({Pointer(WindowMessage::MouseMove, MouseButton::Left, 5, 6)});
    EXPECT_EQ(platform::CurrentCursorShape(), CursorShape::Help);
    // At x 50 the handler sets no shape, so the Arrow from the move stays.
    Send({Pointer(WindowMessage::MouseMove, MouseButton::Left, 50, 6)});
    EXPECT_EQ(platform::CurrentCursorShape(), CursorShape::Arrow);
}

TEST_F(ShellRouting, InFullScreenThePointerKeepsTheShapeTheScriptsSet) {
    using platform::CursorShape;
    Game->AppActive = true;
    Game->m_bReady = true;
    Game->WindowedMode = false;
    // In full screen and ready, a move leaves the shape as it is.
    platform::SetCursorShape(CursorShape::Hand);
    Send({Pointer(WindowMessage::MouseMove, MouseButton::Left, 3, 4)});
    EXPECT_EQ(platform::CurrentCursorShape(), CursorShape::Hand);
    // Not ready for frames (a move or a menu), the class arrow comes back.
    Game->m_bReady = false;
    Send({Pointer(WindowMessage::MouseMove, MouseButton::Left, 5, 6)});
    EXPECT_EQ(platform::CurrentCursorShape(), CursorShape::Arrow);
}

TEST_F(ShellRouting, LowVideoMemoryIsBelow64MillionBytesReadAsSigned) {
    // A surface engine is needed because LowBitsInHistory reads its VidMem.
    Form->SurfaceEngine = std::make_unique<TBrimSurfaceEngine3D>(800, 600, false, 0, 0, 800, 600, "data\\");
    struct Case {
        uint32_t vidMem;
        bool low;
    };
    const Case cases[] = {
        {63999999, true}, {64000000, false}, {0x7FFFFFFF, false}, {0x80000000u, true}, {0, true}};
    for (const Case& c : cases) {
        Form->SurfaceEngine->VidMem = c.vidMem;
        EXPECT_EQ(Form->LowBitsInHistory(), c.low) << c.vidMem;
    }
}

TEST_F(ShellRouting, ScriptFunctionsOfTheFrameStep) {
    Form->CurrentBackName = "menu";
    Form->ScriptHost->PublishObjectMethods(*Form);
    // The chunk must run without error: SetCurrentBack with no argument, then LowFPSForLua stored
    // in a, then SetCurrentBack('play'), which leaves "play" as the name.
    ASSERT_EQ(Form->ScriptHost->RunText("SetCurrentBack() a = LowFPSForLua() SetCurrentBack('play')"), 0);
    EXPECT_EQ(Form->CurrentBackName, "play");
    lua_State* L = Form->ScriptHost->State();
    lua_getglobal(L, "a");
    // In a fresh game, LowFPSForLua gives 0 to the script, and the stack is then cleared.
    EXPECT_EQ(LuaApi.lua_tonumber(L, -1), 0);
    LuaApi.lua_settop(L, 0);
}

} // namespace
