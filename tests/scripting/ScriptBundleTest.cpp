/*
 * Tests how the main form finds, unscrambles, runs and rewrites the combined game script, and
 * checks the script functions the form publishes to Lua. JoinScriptLines and ScrambleBundle are
 * tested directly first. The fixture gives each test a form whose AppDir is the test's fresh
 * folder, writes files under it, calls CreateResources_Testing and reads the results back as Lua
 * globals. Every fixture test runs once for each runtime in ScriptRuntimes. RunScript makes the
 * host on first use, so later calls in one test share a single Lua state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "foundation/TextConversions.h"
#include "platform/window/MessageBox.h"
#include "scripting/ScriptBundle.h"
#include "scripting/ScriptError.h"
#include "shell/MainForm.h"

// Every line gets its own CRLF, the last and the empty one included, so three lines give three
// CRLF pairs and no lines give an empty string.
TEST(ScriptBundle, JoinedLinesEachEndWithCrLf) {
    EXPECT_EQ(JoinScriptLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinScriptLines({}), "");
}

// Scrambling keeps the length, and a second pass with the same password gives the text back; a
// change is required only from eight bytes on, so shorter texts may come out unchanged.
TEST(ScriptBundle, ScramblingIsItsOwnInverseForAnyLength) {
    for (size_t length : {0u, 1u, 7u, 8u, 21u, 1000u}) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>('a' + i % 26);
        std::string scrambled = ScrambleBundle(text, "talvim");
        EXPECT_EQ(scrambled.size(), text.size());
        if (length >= 8) {
            EXPECT_NE(scrambled, text);
        }
        EXPECT_EQ(ScrambleBundle(scrambled, "talvim"), text) << length;
    }
}

class ScriptBundleLoadingTest : public ScriptRuntimeTest {
protected:
    void SetUp() override {
        ScriptRuntimeTest::SetUp();
        // AppDir points at the test folder, so the form's data/ paths resolve inside it.
        form.AppDir = root.string();
    }
    void TearDown() override {
        // The host is dropped before the base class leaves the test folder and deletes it, so no
        // Lua state outlives the test.
        form.ScriptHost.reset();
        ScriptRuntimeTest::TearDown();
    }
    // lua_tostring yields text only for strings and numbers; for nil, booleans and tables it gives
    // null, which reads here as "nil". A number such as 2 reads "2".
    std::string Global(const char* name) {
        lua_State* L = form.ScriptHost->State();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "nil";
        // The pop keeps the Lua stack as it was before the call.
        lua_pop(L, 1);
        return value;
    }
    void RunScript(const std::string& text) {
        if (!form.ScriptHost) {
            form.ScriptHost = std::make_unique<TMyLua>(false);
            form.ScriptHost->PublishObjectMethods(form);
        }
        // RunText returns 0 on success; otherwise the Lua error message is on top of the stack and
        // is shown with the failure.
        ASSERT_EQ(form.ScriptHost->RunText(text), 0) << lua_tostring(form.ScriptHost->State(), -1);
    }

    TMainForm form;
};

// When both files exist, the plain script is run and the bundle is rebuilt from it.
TEST_P(ScriptBundleLoadingTest, PlainScriptWinsAndRewritesTheBundle) {
    WriteText(root / "data/AllLua.lua", "source = 'plain'\nsecond = 2");
    WriteText(root / "data/AllLua.luac", ScrambleBundle("source = 'bundle'\r\n", "talvim"));
    form.CreateResources_Testing();
    EXPECT_EQ(Global("source"), "plain");
    // The script lines are stored without their line ends; the plain file used LF and had none
    // after its last line.
    EXPECT_EQ(form.ScriptHost->ScriptLines(), (std::vector<std::string>{"source = 'plain'", "second = 2"}));
    std::string bundle = ReadText(root / "data/AllLua.luac");
    // The rebuilt bundle is the plain lines joined with CRLF: "source = 'plain'" is 16 bytes and
    // "second = 2" is 10, so 16 + 2 + 10 + 2 = 30, and scrambling keeps that length.
    EXPECT_EQ(bundle.size(), 30u);
    EXPECT_EQ(ScrambleBundle(bundle, "talvim"), "source = 'plain'\r\nsecond = 2\r\n");
}

TEST_P(ScriptBundleLoadingTest, BundleAloneIsUnscrambled) {
    std::string text = "source = 'bundle'\r\nlines = 2\r\n";
    // The text is 19 + 11 = 30 bytes, and 30 % 8 = 6, so the scrambling has to handle a partial
    // last block.
    ASSERT_NE(text.size() % 8, 0u);
    WriteText(root / "data/AllLua.luac", ScrambleBundle(text, "talvim"));
    form.CreateResources_Testing();
    EXPECT_EQ(Global("source"), "bundle");
    EXPECT_EQ(Global("lines"), "2");
    // The CRLF-joined bundle splits back into exactly two lines, with no empty line after the last
    // CRLF.
    EXPECT_EQ(form.ScriptHost->ScriptLines().size(), 2u);
}

TEST_P(ScriptBundleLoadingTest, PassWordComesFromTheSettings) {
    // The password for the bundle comes from BRIM_BUNDLE_PASSWORD when that variable is set; it is
    // unset right after loading so later tests fall back to the usual one.
    ASSERT_EQ(::setenv("BRIM_BUNDLE_PASSWORD", "another", 1), 0);
    WriteText(root / "data/AllLua.luac", ScrambleBundle("source = 'own word'\r\n", "another"));
    form.CreateResources_Testing();
    ::unsetenv("BRIM_BUNDLE_PASSWORD");
    EXPECT_EQ(Global("source"), "own word");
}

TEST_P(ScriptBundleLoadingTest, WithoutAnyScriptTheRunEndsWithExitCodeZero) {
    // Opened here, the log is appended to by the ended run rather than begun anew.
    LogEngine->LogMessage("before the run without a script");
    size_t logSize = LogSize();
    // EXPECT_EXIT runs the call in a child process, because loading with no script ends the
    // program with exit code 0.
    EXPECT_EXIT(form.CreateResources_Testing(), ::testing::ExitedWithCode(0), "");
    // The message uses a backslash path and a CRLF line end; only the log written after logSize is
    // searched.
    EXPECT_NE(LogSince(logSize).find("data\\AllLua.lua not exist \r\n"), std::string::npos)
        << LogSince(logSize);
}

TEST_P(ScriptBundleLoadingTest, BundleOfArbitraryBytesIsReportedNotRun) {
    // The fixed seed gives the same 4099 bytes on every run; 4099 is not a multiple of eight.
    std::mt19937 random(7);
    std::string bytes;
    for (int i = 0; i < 4099; ++i)
        bytes += static_cast<char>(random());
    WriteText(root / "data/AllLua.luac", bytes);
    // Bytes that do not unscramble into a valid script raise EScriptError instead of being run.
    EXPECT_THROW(form.CreateResources_Testing(), EScriptError);
}

// Each of the 200000 lines adds one, so the final count shows that every line of the long script
// was run.
TEST_P(ScriptBundleLoadingTest, HugeScriptRuns) {
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "count = (count or 0) + 1 -- a line of a long script\n";
    WriteText(root / "data/AllLua.lua", text);
    form.CreateResources_Testing();
    EXPECT_EQ(Global("count"), "200000");
}

TEST_P(ScriptBundleLoadingTest, GameTitleSoundTableAndTexturesSection) {
    WriteText(root / "data/AllLua.lua",
              "-- START Textures.lua\n"
              "Textures = {\n"
              "{name=\"a.png\";Texture=\"atlas\";PosX=1;PosY=2;Width=3;Height=4;Rotate=0;"
              "Compress=0;},\n"
              "}\n"
              "-- END Textures.lua\n");
    // Only the first GameTitle element is taken, and its bytes are kept as they are; the later
    // "no" element is never reached.
    WriteText(
        root / "data/Game title.txt",
        "<Game><Other>x</Other><GameTitle>Caf\xC3\xA9 Quest</GameTitle></Game><Next><GameTitle>no</GameTitle>"
        "</Next>");
    WriteText(root / "data/Sounds/SoundsID.lua", "sound_click = 'click.ogg'");
    // The title is preset so the test can show that loading replaces it.
    form.GameTitle = "earlier";
    form.CreateResources_Testing();
    EXPECT_EQ(form.GameTitle, "Caf\xC3\xA9 Quest");
    EXPECT_EQ(Global("sound_click"), "click.ogg");
    // SoundsID.lua is appended after the main script, so its line is the last script line and its
    // global is set.
    EXPECT_EQ(form.ScriptHost->ScriptLines().back(), "sound_click = 'click.ogg'");
    ASSERT_EQ(form.PictureList.size(), 1u);
    EXPECT_EQ(form.PictureList[0].Name, "a.png");
    EXPECT_EQ(form.PictureList[0].Height, 4);
}

// A title file without a GameTitle tag clears the title to empty; the earlier value is not kept.
TEST_P(ScriptBundleLoadingTest, GameTitleWithoutItsTagStaysEmpty) {
    WriteText(root / "data/AllLua.lua", "x = 1");
    WriteText(root / "data/Game title.txt", "<Game><Title>x</Title></Game>");
    form.GameTitle = "earlier";
    form.CreateResources_Testing();
    EXPECT_EQ(form.GameTitle, "");
}

TEST_P(ScriptBundleLoadingTest, ScriptErrorAtStartIsFatalWithItsLines) {
    WriteText(root / "data/AllLua.lua", "x = 1\ny = nil + 1\nz = 3");
    try {
        form.CreateResources_Testing();
        FAIL() << "no error";
    } catch (const EScriptError& error) {
        // The error report lists the failing script line with its one-based number in brackets,
        // indented by five spaces.
        EXPECT_NE(std::string(error.what()).find("     [2]: y = nil + 1"), std::string::npos) << error.what();
    }
}

TEST_P(ScriptBundleLoadingTest, StartUpStepRunsOnce) {
    // The script calls CreateResources_Testing from inside itself; runs stays at 1, so the nested
    // call does not run the script a second time.
    WriteText(root / "data/AllLua.lua", "runs = (runs or 0) + 1\nCreateResources_Testing()");
    form.CreateResources_Testing();
    EXPECT_EQ(Global("runs"), "1");
}

// LoadLuas ignores its first two arguments. The save folder becomes APPDATA + "/Brimvale/" +
// ProjectName + "/", that folder is created, and the default log file becomes ProjectName.log.
TEST_P(ScriptBundleLoadingTest, LoadLuasSetsUpTheSaveFolderAndLog) {
    ASSERT_EQ(::setenv("APPDATA", (root / "appdata").c_str(), 1), 0);
    ProjectName = "Game";
    TLogFile* earlier = LogEngine->DefaultLogFile;
    RunScript("LoadLuas('ignored', 'two')");
    EXPECT_EQ(ProjectName, "Game");
    EXPECT_EQ(SaveFolder, (root / "appdata").string() + "/Brimvale/Game/");
    EXPECT_TRUE(std::filesystem::is_directory(root / "appdata/Brimvale/Game"));
    ASSERT_NE(LogEngine->DefaultLogFile, nullptr);
    EXPECT_EQ(LogEngine->DefaultLogFile->FileName, "Game.log");

    // The third argument is a semicolon-separated list of key=value entries; "junk" is ignored,
    // and of the two ProjectName entries only "Other" is kept. DetalizationMode lands on Game.log,
    // the default log file when the call began, and only then does the default move to Other.log.
    RunScript(
        "LoadLuas('a', 'b', 'CompanyName=c;junk;DetalizationMode=1;ProjectName=Other;ProjectName=Cut')");
    EXPECT_EQ(ProjectName, "Other");
    EXPECT_EQ(LogEngine->FindLogFile("Game.log")->DetalizationMode, 1);
    EXPECT_EQ(LogEngine->DefaultLogFile->FileName, "Other.log");
    // A DetalizationMode that is not a number raises EConvertError inside the engine; the script
    // call wraps it, and RaiseEngineError unwraps it again.
    EXPECT_THROW(RaiseEngineError([&] { RunScript("LoadLuas('a', 'b', 'DetalizationMode=high;')"); }),
                 EConvertError);

    ::unsetenv("APPDATA");
    // The log engine is shared by the whole test program, so its detail level and default file are
    // put back.
    LogEngine->FindLogFile("Game.log")->DetalizationMode = 3;
    LogEngine->DefaultLogFile = earlier;
}

TEST_P(ScriptBundleLoadingTest, GetDialogListNamesTheHistoryFolders) {
    ProgramFolder = root.string() + "/";
    RunScript("none = GetDialogList()");
    // With no History folder the list is an empty string, not nil.
    EXPECT_EQ(Global("none"), "");
    for (const char* name : {"b", "A", "C", "_x", "a2"})
        std::filesystem::create_directories(root / "History" / name);
    WriteText(root / "History/file.txt", "x");
    RunScript("list = GetDialogList()");
    // Only folders are listed, each followed by a semicolon, and the sort ignores case and puts
    // "_x" after the letters; the plain file is left out.
    EXPECT_EQ(Global("list"), "A;a2;b;C;_x;");
    ProgramFolder.clear();
}

// ReLoadLua reads the .lua files of the current folder, starting with
// BrimInterfaceTemplatesEngine.lua. It skips AllLua.lua, other file types and folders whose names
// end in .lua. It writes the parts joined with CRLF to AllLua.lua, runs them and then calls
// A_KeyDown with 116 and 0.
TEST_P(ScriptBundleLoadingTest, ReLoadLuaCombinesTheScriptsOfTheCurrentFolder) {
    WriteText(root / "BrimInterfaceTemplatesEngine.lua", "templates = (templates or 0) + 1");
    WriteText(root / "a.lua", "function A_KeyDown(k, c) key = k .. ',' .. c end");
    WriteText(root / "AllLua.lua", "error('the combined script itself is not read')");
    WriteText(root / "notes.txt", "error('not a script')");
    std::filesystem::create_directories(root / "folder.lua");
    size_t logSize = LogSize();
    RunScript("ReLoadLua()");
    EXPECT_EQ(Global("templates"), "1");
    EXPECT_EQ(Global("key"), "116,0");
    EXPECT_EQ(ReadText(root / "AllLua.lua"),
              "templates = (templates or 0) + 1\r\nfunction A_KeyDown(k, c) key = k .. ',' .. c end\r\n");
    std::string log = LogSince(logSize);
    EXPECT_NE(log.find("LoadFromFile BrimInterfaceTemplatesEngine.lua"), std::string::npos) << log;
    EXPECT_NE(log.find("LoadFromFile a.lua"), std::string::npos) << log;
}

// An error partway through the text stops the run at that line but is not reported: "before" is
// set, "after" is not, and RunScript still sees 0.
TEST_P(ScriptBundleLoadingTest, ReLoadLuaGoesOnSilentlyAfterAnErrorInTheText) {
    WriteText(root / "BrimInterfaceTemplatesEngine.lua", "before = 1\nerror('stop')\nafter = 1");
    RunScript("ReLoadLua()");
    EXPECT_EQ(Global("before"), "1");
    EXPECT_EQ(Global("after"), "nil");
}

TEST_P(ScriptBundleLoadingTest, ShowErrorAlertHeadlessAnswersCancelAndEndsTheRun) {
    // The threadsafe style runs the death test in a fresh run of the test program, which the
    // headless switch and a live Lua state need.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::SetHeadless(true);
    // In headless mode the alert answers Cancel without showing anything, and the run ends with
    // exit code 0. The numbers are character codes, and the expected message is their text in
    // UTF-8.
    EXPECT_EXIT(RunScript("ShowErrorAlert({}, {67, 97, 102, 233, 32, 0xD83D, 0xDE00}, {}, 'retry')"),
                ::testing::ExitedWithCode(0), "Error: Caf\xC3\xA9 \xF0\x9F\x98\x80");
    platform::SetHeadless(false);
}

TEST_P(ScriptBundleLoadingTest, NamesOfThisBridgeTakeWrongArgumentsWithoutHarm) {
    ASSERT_EQ(::setenv("APPDATA", (root / "appdata").c_str(), 1), 0);
    TLogFile* earlier = LogEngine->DefaultLogFile;
    RunScript("x = 1");
    std::vector<std::string> failed;
    // Every published name is called with no arguments, with arguments of every Lua type, with
    // nils and with zeros; each exception is recorded by name.
    for (std::string name : {"LoadLuas", "ReLoadLua", "GetDialogList", "CreateResources_Testing"}) {
        for (const char* arguments :
             {"", "{}, print, nil, true, 1e308, -1/0, 'text'", "nil, nil, {}", "0, 0, 0, 0"}) {
            try {
                form.ScriptHost->RunText(name + "(" + arguments + ")");
            } catch (const std::exception&) {
                failed.push_back(name);
            }
        }
    }
    // ReLoadLua needs BrimInterfaceTemplatesEngine.lua in the current folder; its absence is an engine error.
    EXPECT_EQ(failed, std::vector<std::string>(4, "ReLoadLua"));
    // The host still runs scripts after all the bad calls.
    RunScript("y = 2");
    EXPECT_EQ(Global("y"), "2");
    ::unsetenv("APPDATA");
    LogEngine->DefaultLogFile = earlier;
}

// Each test is instantiated once per runtime and named Lua51 or LuaJIT after its library.
INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptBundleLoadingTest, ::testing::ValuesIn(ScriptRuntimes),
                         RuntimeTestName);
