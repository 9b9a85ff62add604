/*
 * Tests that the host's file functions accept game paths written on Windows, with backslashes and
 * any letter case, and resolve them to the real files on a case-sensitive file system. Each test
 * gets a fresh current folder holding data/extra.lua and data/notes.txt, plus a TLua host, and
 * runs once per runtime. Failure messages show the path with forward slashes and in the case the
 * script gave.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScriptTestSupport.h"
#include "scripting/Lua.h"

namespace {

namespace fs = std::filesystem;

// A host on the test's runtime in a game folder made on Windows: "data" with a script and a text file.
class ScriptFilePathsTest : public ScriptRuntimeTest {
protected:
    void SetUp() override {
        ScriptRuntimeTest::SetUp();
        // If the base class could not bind the runtime, no host is made.
        if (HasFatalFailure()) return;
        // extra.lua counts how often it has run in a global and returns 'ran' and that count.
        WriteText(root / "data/extra.lua", "extra = (extra or 0) + 1 return 'ran', extra");
        WriteText(root / "data/notes.txt", "first\nsecond\n");
        host = std::make_unique<TLua>(false);
    }
    void TearDown() override {
        host.reset();
        ScriptRuntimeTest::TearDown();
    }
    void Run(const std::string& text) {
        ASSERT_EQ(host->RunText(text), 0) << lua_tostring(host->State(), -1);
    }
    std::string Global(const char* name) { return GlobalAsText(host->State(), name); }

    std::unique_ptr<TLua> host;
};

} // namespace

TEST_P(ScriptFilePathsTest, ReadingFunctionsTakeWindowsPathsInAnyLetterCase) {
    // In the C++ literal each "\\\\" is two backslashes in the Lua source, which Lua reads as one
    // backslash in the path.
    Run("local f = io.open('data\\\\notes.txt') opened = f:read('*l') f:close()\n"
        "f = io.open('DATA/Notes.TXT', 'rb') cased = f:read('*l') f:close()\n"
        "f = io.open('data/notes.txt') plain = f:read('*l') f:close()\n"
        "lines = '' for line in io.lines('Data\\\\NOTES.txt') do lines = lines .. line .. ';' end\n"
        "first, count = dofile('data\\\\Extra.lua')\n"
        "chunk = loadfile('DATA\\\\extra.lua') again, count2 = chunk()\n"
        "io.input('data\\\\notes.txt') input = io.read('*l') io.input():close()\n"
        "missing, message = io.open('data\\\\missing.txt')");
    EXPECT_EQ(Global("opened"), "first");
    EXPECT_EQ(Global("cased"), "first");
    EXPECT_EQ(Global("plain"), "first");
    EXPECT_EQ(Global("lines"), "first;second;");
    EXPECT_EQ(Global("first"), "ran");
    EXPECT_EQ(Global("count"), "1");
    // dofile and then loadfile run the file twice, so the counts are 1 and then 2.
    EXPECT_EQ(Global("count2"), "2");
    EXPECT_EQ(Global("input"), "first");
    EXPECT_EQ(Global("missing"), "nil");
    // The path in the message has forward slashes and keeps its case as written.
    EXPECT_EQ(Global("message"), "data/missing.txt: No such file or directory");
}

TEST_P(ScriptFilePathsTest, WritingRenamingAndRemovingUseTheExistingFolders) {
    // Writing, appending, renaming and removing all resolve to the existing "data" folder and its
    // files, whatever case the script uses.
    Run("local f = io.open('data\\\\saved.txt', 'w') f:write('one') f:close()\n"
        "f = io.open('DATA/Other.txt', 'a') f:write('two') f:close()\n"
        "io.output('Data\\\\out.txt') io.write('three') io.output():close()\n"
        "renamed = os.rename('data\\\\SAVED.txt', 'DATA\\\\kept.txt')\n"
        "removed = os.remove('Data\\\\OTHER.TXT')\n"
        "notRemoved, why = os.remove('data\\\\gone.txt')");
    EXPECT_EQ(ReadText(root / "data/kept.txt"), "one");
    EXPECT_FALSE(fs::exists(root / "data/saved.txt"));
    EXPECT_FALSE(fs::exists(root / "data/Other.txt"));
    EXPECT_EQ(ReadText(root / "data/out.txt"), "three");
    EXPECT_EQ(Global("renamed"), "true");
    EXPECT_EQ(Global("removed"), "true");
    EXPECT_EQ(Global("notRemoved"), "nil");
    EXPECT_EQ(Global("why"), "data/gone.txt: No such file or directory");
    // Nothing was made with a backslash in its name, nor a second folder in another letter case.
    for (const auto& entry : fs::directory_iterator(root)) {
        EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
        EXPECT_NE(entry.path().filename(), "DATA");
        EXPECT_NE(entry.path().filename(), "Data");
    }
}

TEST_P(ScriptFilePathsTest, RequireFindsModulesInAnyLetterCase) {
    // The two names are different keys in package.loaded, so require runs the file twice: both
    // calls return 'ran' and extra ends at 2.
    Run("package.path = './?.lua' value = require('DATA.Extra') again = require('data\\\\extra')");
    EXPECT_EQ(Global("value"), "ran");
    EXPECT_EQ(Global("again"), "ran");
    EXPECT_EQ(Global("extra"), "2");
    // A module that does not exist still fails with the runtime's own "not found" message.
    ASSERT_NE(host->RunText("require('data.nothing')"), 0);
    EXPECT_NE(std::string(lua_tostring(host->State(), -1)).find("module 'data.nothing' not found"),
              std::string::npos);
}

TEST_P(ScriptFilePathsTest, FailuresReadAsTheRuntimeGivesThem) {
    ASSERT_NE(host->RunText("dofile('data\\\\nothing.lua')"), 0);
    EXPECT_NE(std::string(lua_tostring(host->State(), -1)).find("cannot open data/nothing.lua"), std::string::npos);
    // io.lines raises an error for a missing file instead of returning nil.
    ASSERT_NE(host->RunText("for line in io.lines('nothing.txt') do end"), 0);
    EXPECT_NE(std::string(lua_tostring(host->State(), -1)).find("nothing.txt"), std::string::npos);
    WriteText(root / "data/broken.lua", "this is not lua");
    // loadfile returns nil and a message for a file that does not parse, instead of raising an
    // error.
    Run("chunk, message = loadfile('DATA\\\\broken.lua')");
    EXPECT_EQ(Global("chunk"), "nil");
    EXPECT_NE(Global("message").find("data/broken.lua"), std::string::npos) << Global("message");
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptFilePathsTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);
