/*
 * Runs the script calls for plain data files, bonus content and the script's own log, once per Lua
 * runtime, against a save folder that SetUp creates for each test. Failed writes raise C++
 * exceptions out of RunText. The file already on disk keeps its old contents.
 */
#include "ScriptFormTest.h"
#include "WriteFailures.h"
#include "foundation/EngineErrors.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

namespace fs = std::filesystem;

class ScriptDataFilesTest : public ScriptFormTest {
protected:
    void SetUp() override {
        ScriptFormTest::SetUp();
        // Creating the save folder also defines the SAVE global that the scripts put in front of
        // file names.
        CreateSaveFolder();
    }
};

TEST_P(ScriptDataFilesTest, WrittenWithAFullPathAndReadBackByName) {
    Run("echo = DataToFile(SAVE .. 'notes.txt', 'a\\nb\\n')");
    EXPECT_EQ(ReadText(SavePath("notes.txt")), "a\nb\n");
    // DataToFile returns the text it wrote; DataFromFile takes a bare name in the save folder,
    // joins the lines with CRLF, drops the last line end and gives empty text for a missing file.
    Run("echo = DataToFile(SAVE .. 'notes.txt', 'a\\nb\\n') text = DataFromFile('notes.txt') "
        "missing = DataFromFile('missing.txt')");
    EXPECT_EQ(Global("echo"), "a\nb\n");
    EXPECT_EQ(Global("text"), "a\r\nb");
    EXPECT_EQ(Global("missing"), "");
}

TEST_P(ScriptDataFilesTest, RelativePathIsRelativeToTheProgramFolder) {
    Run("DataToFile('here.txt', 'x')");
    EXPECT_EQ(ReadText(root / "game" / "here.txt"), "x");
}

TEST_P(ScriptDataFilesTest, FailedWriteIsFatalAndKeepsTheOldFile) {
    WriteText(SavePath("notes.txt"), "old notes");
    // Inside WithFullDisk(64) the 1000-byte write fails with std::system_error, and the old text
    // stays.
    WithFullDisk(64, [&] {
        EXPECT_THROW(host->RunText("DataToFile(SAVE .. 'notes.txt', string.rep('x', 1000))"),
                     std::system_error);
    });
    EXPECT_EQ(ReadText(SavePath("notes.txt")), "old notes");
}

TEST_P(ScriptDataFilesTest, BonusContentIsCopiedIntoDocuments) {
    WriteText(root / "game" / "data" / "BonusContent" / "Wallpaper.jpg", "picture");
    // A true second argument or none uses the ZorvaneCindrelCE folder under docs/Brimvale, a third
    // argument names another folder, and a missing source is skipped without an error.
    Run("SaveFile('Wallpaper.jpg', true) SaveFile('Wallpaper.jpg', false, 'Extras') SaveFile('Missing.jpg')");
    EXPECT_EQ(ReadText(root / "docs" / "Brimvale" / "ZorvaneCindrelCE" / "Wallpaper.jpg"), "picture");
    EXPECT_EQ(ReadText(root / "docs" / "Brimvale" / "Extras" / "Wallpaper.jpg"), "picture");
    EXPECT_FALSE(fs::exists(root / "docs" / "Brimvale" / "ZorvaneCindrelCE" / "Missing.jpg"));
}

TEST_P(ScriptDataFilesTest, ScriptLogFileGetsOneLinePerWrite) {
    WriteText(SavePath("script.log"), "from an earlier run\r\n");
    Run("InitLogFile('script.log')");
    // InitLogFile empties a log left by an earlier run.
    EXPECT_EQ(ReadText(SavePath("script.log")), "");
    Run("WriteToLogFile('first') WriteToLogFile('second')");
    EXPECT_EQ(ReadText(SavePath("script.log")), "first\r\nsecond\r\n");
}

TEST_P(ScriptDataFilesTest, ScriptLogWithoutInitIsAnInputOutputError) {
    try {
        // The failure is caught here as EInOutError, with a message naming both calls.
        RaiseEngineError([&] { host->RunText("WriteToLogFile('early')"); });
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(
            error.what(),
            "WriteToLogFile cannot write to the script's log file: InitLogFile has not named one yet");
    }
}

// A player or a packager may keep a file elsewhere and leave a link in its place: the link stays a link.
TEST_P(ScriptDataFilesTest, DataAndScriptLogFilesAreWrittenThroughSymbolicLinks) {
    WriteText(root / "kept" / "notes.txt", "old notes");
    WriteText(root / "kept" / "script.log", "old log\r\n");
    fs::create_symlink(root / "kept" / "notes.txt", SavePath("notes.txt"));
    // The relative target is resolved from the link's folder appdata/Brimvale/project, three
    // levels below root, to root/kept.
    fs::create_symlink("../../../kept/script.log", SavePath("script.log"));
    Run("DataToFile(SAVE .. 'notes.txt', 'new notes') InitLogFile('script.log') WriteToLogFile('line')");
    EXPECT_TRUE(fs::is_symlink(SavePath("notes.txt")));
    EXPECT_TRUE(fs::is_symlink(SavePath("script.log")));
    EXPECT_EQ(ReadText(root / "kept" / "notes.txt"), "new notes");
    EXPECT_EQ(ReadText(root / "kept" / "script.log"), "line\r\n");
}

TEST_P(ScriptDataFilesTest, FailedWriteNamesTheFileAndTheSystemsReason) {
    try {
        // The subfolder does not exist, so the write fails and the message carries the full path
        // and the system's text.
        host->RunText("DataToFile(SAVE .. 'no/such/folder.txt', 'x')");
        FAIL() << "the write did not fail";
    } catch (const platform::EFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write the file \"" +
                                                 SavePath("no/such/folder.txt").string() +
                                                 "\": No such file or directory");
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptDataFilesTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);

} // namespace
