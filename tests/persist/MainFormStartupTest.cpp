/*
 * Drives the main form's startup through script calls, once per Lua runtime, and checks the
 * folders, files, stores and window they leave behind. The fixture makes game the program folder,
 * appdata the APPDATA folder and docs the documents folder. A test that writes files before
 * startup sets project first, because SavePath builds every path from it. Failures of a folder
 * itself arrive as platform::EFileError carrying the system's error code.
 */
#include "ScriptFormTest.h"
#include "WriteFailures.h"
#include "platform/window/GameWindow.h"
#include "render/GroupState.h"
#include "shell/GameClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class MainFormStartupTest : public ScriptFormTest {};

// With no project name the call sets no project, save folder, parameter or profile store, keeps
// the default log and creates no appdata folder.
TEST_P(MainFormStartupTest, WithoutArgumentsNothingIsSetUp) {
    TLogFile* log = LogEngine->DefaultLogFile;
    Run("CreateAppDataFolder()");
    EXPECT_EQ(ProjectName, "");
    EXPECT_EQ(SaveFolder, "");
    EXPECT_EQ(form.Params, nullptr);
    EXPECT_EQ(form.Profiles, nullptr);
    EXPECT_EQ(LogEngine->DefaultLogFile, log);
    EXPECT_FALSE(fs::exists(root / "appdata"));
}

TEST_P(MainFormStartupTest, SaveFolderAndGameLogLieUnderAppData) {
    CreateSaveFolder();
    EXPECT_EQ(ProjectName, project);
    EXPECT_EQ(ProgramFolder, (root / "game").string() + "/");
    EXPECT_EQ(SaveFolder, (root / "appdata" / "Brimvale" / project).string() + "/");
    EXPECT_EQ(DocumentsFolder, (root / "docs").string());
    EXPECT_TRUE(fs::is_directory(SavePath("")));
    ASSERT_NE(LogEngine->DefaultLogFile, nullptr);
    EXPECT_EQ(LogEngine->DefaultLogFile->FileName, project + ".log");
    LogEngine->LogHint("first line of the game's log");
    EXPECT_NE(ReadText(SavePath(project + ".log")).find("first line of the game's log"), std::string::npos);
}

// A save folder that cannot be made ends the run with the system's own reason.
TEST_P(MainFormStartupTest, SaveFolderThatCannotBeMadeGivesTheSystemsReason) {
    // A plain file stands where the project folder should go, so creating the folder fails with
    // not_a_directory.
    fs::create_directories(root / "appdata" / "Brimvale");
    WriteText(root / "appdata" / "Brimvale" / "AFile", "not a folder");
    try {
        host->RunText("CreateAppDataFolder('AFile')");
        FAIL() << "a file was taken for the save folder";
    } catch (const platform::EFileError& error) {
        EXPECT_EQ(error.code(), std::errc::not_a_directory);
        EXPECT_EQ(std::string(error.what()), "Cannot create the folder \"" +
                                                 (root / "appdata" / "Brimvale" / "AFile").string() +
                                                 "\": Not a directory");
    }
    // The lambda reports its outcome as a number: 0 when creation is refused with
    // permission_denied, 1 for another file error, 2 when creation succeeded.
    int result = InReadOnlyFolder((root / "appdata" / "Brimvale").c_str(), [&] {
        try {
            host->RunText("CreateAppDataFolder('Denied')");
        } catch (const platform::EFileError& error) {
            return error.code() == std::errc::permission_denied ? 0 : 1;
        }
        return 2;
    });
    EXPECT_EQ(result, 0);
}

// A run that ended in the middle of a save may have left a temporary file; the next run removes it.
TEST_P(MainFormStartupTest, StaleTemporaryFilesAreRemovedFromTheSaveFolder) {
    project = "MainFormStartupTest-Stale";
    WriteText(SavePath("Profile.txt"), "kept");
    // The name has the form of a save's temporary file: the target's name, then .tmp- and a
    // suffix.
    WriteText(SavePath("Profile.txt.tmp-Xy12Zw"), "left by a crash");
    Run("CreateAppDataFolder('" + project + "')");
    EXPECT_TRUE(fs::exists(SavePath("Profile.txt")));
    EXPECT_FALSE(fs::exists(SavePath("Profile.txt.tmp-Xy12Zw")));
}

// With APPDATA and HOME unset and XDG_DATA_HOME empty there is no per-user data folder, so the
// save folder falls back to the program folder and parameters land in game/GameParams.txt with
// CRLF line ends.
TEST_P(MainFormStartupTest, WithoutAppDataTheProgramFolderKeepsTheFiles) {
    ::unsetenv("APPDATA");
    ::setenv("XDG_DATA_HOME", "", 1);
    // HOME is kept aside and put back by hand, since the fixture's TearDown restores only APPDATA
    // and XDG_DOCUMENTS_DIR.
    std::optional<std::string> home;
    if (const char* value = std::getenv("HOME")) home = value;
    ::unsetenv("HOME");
    CreateSaveFolder();
    if (home) ::setenv("HOME", home->c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SaveFolder, (root / "game").string() + "/");
    Run("SetParamsToCode('Sound=on;')");
    EXPECT_EQ(ReadText(root / "game" / "GameParams.txt"), "Sound=on\r\n");
}

TEST_P(MainFormStartupTest, ProgramFolderParametersOverrideThePlayersAndExcludedKeysAreNeverSaved) {
    project = "MainFormStartupTest-Override";
    // The player's file repeats cheatmode and holds DebugMode; the program folder's file sets
    // cheatmode to 1 and adds Music.
    WriteText(SavePath("GameParams.txt"), "cheatmode=0\r\nSound=on\r\ncheatmode=0\r\nDebugMode=true\r\n");
    WriteText(root / "game" / "GameParams.txt", "cheatmode=1\r\nMusic=off\r\n");
    Run("CreateAppDataFolder('" + project + "')");
    // Each cheatmode entry takes the program folder's value, items keep the player's order, and
    // keys that only the program folder has are appended.
    EXPECT_EQ(form.Params->Items, (std::vector<tAssArray::TItem>{{"cheatmode", "1"},
                                                                 {"Sound", "on"},
                                                                 {"cheatmode", "1"},
                                                                 {"DebugMode", "true"},
                                                                 {"Music", "off"}}));
    Run("SetParamsToCode('cheatmode=1;Sound=on;DebugMode=true;Music=off;SkipFirstMovie=1;')");
    // Of the five keys given, only Sound and Music reach the file; cheatmode, DebugMode and
    // SkipFirstMovie are left out.
    EXPECT_EQ(ReadText(SavePath("GameParams.txt")), "Sound=on\r\nMusic=off\r\n");
}

TEST_P(MainFormStartupTest, WithoutProgramFolderParametersDebugAndCheatsAreOff) {
    project = "MainFormStartupTest-NoDefaults";
    WriteText(SavePath("GameParams.txt"), "DebugMode=true\r\ncheatmode=1\r\nSound=on\r\n");
    Run("CreateAppDataFolder('" + project + "')");
    // Without a program folder file, the loaded DebugMode and cheatmode values are replaced by
    // false and no defaults are kept.
    EXPECT_EQ(form.Params->Items, (std::vector<tAssArray::TItem>{
                                      {"DebugMode", "false"}, {"cheatmode", "false"}, {"Sound", "on"}}));
    EXPECT_TRUE(form.ParamDefaults->Items.empty());
}

TEST_P(MainFormStartupTest, ProfilesAreReadFromTheFourFilesInSlotOrder) {
    project = "MainFormStartupTest-Profiles";
    WriteText(SavePath("ZorvData.cfg"), Scrambled("Sound=on\r\n"));
    WriteText(SavePath("Profile.txt"), Scrambled("1Level=3\r\n"));
    WriteText(SavePath("Profile2.txt"), "not scrambled\r\n");
    WriteText(SavePath("Profile3.txt"), Scrambled("3Level=9\r\n"));
    Run("CreateAppDataFolder('" + project + "')");
    Run("profile = GetProfileFromCode()");
    // The profile is read from ZorvData.cfg first, then Profile, Profile2 and Profile3, with '!'
    // after each key and value; the unscrambled Profile2.txt gives no items of its own but adds
    // corrupt=true and corruptplayer=2.
    EXPECT_EQ(Global("profile"), "Sound!on!1Level!3!corrupt!true!corruptplayer!2!3Level!9!");
}

// No lng.cfg gives an empty language; otherwise the last non-empty line not starting with -- wins,
// so a lone - counts as a language.
TEST_P(MainFormStartupTest, LanguageIsTheLastLineThatIsNoComment) {
    Run("none = GetCurrentLanguage()");
    EXPECT_EQ(Global("none"), "");
    WriteText(root / "game" / "lng.cfg", "--comment\r\neng\r\n\r\nrus\r\n");
    Run("language = GetCurrentLanguage()");
    EXPECT_EQ(Global("language"), "rus");
    WriteText(root / "game" / "lng.cfg", "-\n--x\n");
    Run("language = GetCurrentLanguage()");
    EXPECT_EQ(Global("language"), "-");
}

// One game window for the whole test program: the graphics driver does not free all of a window's memory when
// it is destroyed.
platform::GameWindow* TestWindow() {
    // The static creates the window on first use; release gives up ownership so it is never
    // destroyed, and the pointer stays null when video cannot start.
    static platform::GameWindow* window =
        platform::StartVideo(true) ? platform::GameWindow::Create("D3D8 Application", 320, 200).release()
                                   : nullptr;
    return window;
}

TEST_P(MainFormStartupTest, SecondArgumentOrGameTitleNamesTheWindow) {
    platform::GameWindow* window = TestWindow();
    ASSERT_NE(window, nullptr);
    window->SetTitle("D3D8 Application");
    form.WindowHandle = window;
    Run("CreateAppDataFolder('MainFormStartupTest-Title')");
    EXPECT_STREQ(SDL_GetWindowTitle(window->Handle()), "D3D8 Application");
    // The Lua escape gives the single byte 233, which the window title holds as its two-byte UTF-8
    // form.
    Run("CreateAppDataFolder('MainFormStartupTest-Title', 'Caf\\233')");
    EXPECT_STREQ(SDL_GetWindowTitle(window->Handle()), "Caf\xC3\xA9");
    // A game title set on the form takes precedence over the second argument.
    form.GameTitle = "Title from the data folder";
    Run("CreateAppDataFolder('MainFormStartupTest-Title', 'Ignored')");
    EXPECT_STREQ(SDL_GetWindowTitle(window->Handle()), "Title from the data folder");
}

TEST_P(MainFormStartupTest, CaptionIsRecorded) {
    Run("SetFormCaption('My game')");
    EXPECT_EQ(form.FormCaption, "My game");
}

TEST_P(MainFormStartupTest, CreationPicksTheDataFolderAndMakesTheProgramFolderCurrent) {
    fs::create_directories(root / "bin" / "data");
    fs::current_path(root);
    CurrentGroup = 3;
    Run("FormCreate()");
    EXPECT_EQ(CurrentGroup, -1) << "no group is current";
    EXPECT_EQ(fs::current_path(), root / "game");
    // With no data folder beside the program, the sibling bin/data is chosen, written relative to
    // the program folder with backslashes and a trailing one; once game/data exists, a second
    // creation prefers it.
    EXPECT_EQ(form.DataDir, "..\\bin\\data\\");
    EXPECT_EQ(form.CursorShown, 0) << "creation leaves the system pointer hidden";
    EXPECT_EQ(form.FullScreenMode, 0);
    EXPECT_EQ(LoadingStartTick, 0u);
    EXPECT_NE(EpochMillis, 0) << "the clock's epoch is fixed by the first read";
    fs::create_directories(root / "game" / "data");
    form.FormCreate();
    EXPECT_EQ(form.DataDir, "data\\");
}

TEST_P(MainFormStartupTest, ViewerConfigurationNamesTheDataFolder) {
    WriteText(root / "game" / "BrimViewer.config",
              "<BrimViewerConfigFile><Path>  ..\\content\\data  </Path></BrimViewerConfigFile>");
    // The Path element's text is trimmed of spaces and given a trailing backslash.
    Run("ParseParameters()");
    EXPECT_EQ(form.DataDir, "..\\content\\data\\");
    WriteText(root / "game" / "BrimViewer.config", "<Other><Path>elsewhere</Path></Other>");
    // A file with another root element leaves DataDir as the previous parse set it.
    form.ParseParameters();
    EXPECT_EQ(form.DataDir, "..\\content\\data\\");
}

TEST_P(MainFormStartupTest, DocumentsFolderComesFromThePlatform) {
    EXPECT_EQ(form.GetMyDoc(), (root / "docs").string());
}

// Each test runs once for every runtime in ScriptRuntimes, named by RuntimeTestName.
INSTANTIATE_TEST_SUITE_P(Runtimes, MainFormStartupTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);

} // namespace
