/*
 * Exercises the parameter and profile calls a main form publishes to scripts, once per Lua
 * runtime, after SetUp has created the save folder. SetParamsToCode stores, applies and saves
 * parameters to GameParams.txt. The profile calls fill a store that is saved scrambled across
 * ZorvData.cfg and three Profile files. Saves may finish in the background, so files are read
 * through Saved.
 */
#include "ScriptFormTest.h"
#include "WriteFailures.h"
#include "foundation/EngineErrors.h"
#include "foundation/TextConversions.h"
#include "shell/D3DApp.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace fs = std::filesystem;

class ScriptParamsTest : public ScriptFormTest {
protected:
    void SetUp() override {
        ScriptFormTest::SetUp();
        CreateSaveFolder();
    }
    // A file of the save folder as the disk holds it once the saves handed to the background are written.
    std::string Saved(const std::string& name) {
        platform::WaitUntilWritesAreOnDisk();
        return ReadText(SavePath(name));
    }
};

TEST_P(ScriptParamsTest, SettingsAreFoundInTheLowerCasedTextAndStoredAsGiven) {
    // Settings are looked up in the lower-cased text, so Fullscreen=TRUE turns full screen on,
    // while yes does not count as true.
    Run("SetParamsToCode('Fullscreen=TRUE;Sound=On;')");
    EXPECT_EQ(form.FullScreenMode, 1);
    EXPECT_EQ(Saved("GameParams.txt"), "Fullscreen=TRUE\r\nSound=On\r\n");
    Run("SetParamsToCode('Fullscreen=yes;')");
    EXPECT_EQ(form.FullScreenMode, 0);
}

TEST_P(ScriptParamsTest, FullScreenSettingSwitchesTheApplicationsWindowMode) {
    CD3DApplication application;
    form.Application = &application;
    Run("SetParamsToCode('Fullscreen=true;')");
    EXPECT_FALSE(application.WindowedMode);
    Run("SetParamsToCode('Fullscreen=false;')");
    EXPECT_TRUE(application.WindowedMode);
    EXPECT_EQ(form.FullScreenMode, 0);
    Run("SetParamsToCode('Sound=on;')");
    EXPECT_TRUE(application.WindowedMode) << "an absent setting changes nothing";
    form.Application = nullptr;
}

TEST_P(ScriptParamsTest, TextWithoutSemicolonClearsTheParametersAndDebugMode) {
    form.DebugMode = true;
    Run("SetParamsToCode('Sound=on;DebugMode=true;')");
    EXPECT_TRUE(form.DebugMode);
    // Text without ';' yields no items, so the store is emptied, DebugMode falls to false and the
    // saved file is empty.
    Run("SetParamsToCode('Sound=on')");
    EXPECT_FALSE(form.DebugMode);
    EXPECT_TRUE(form.Params->Items.empty());
    EXPECT_EQ(Saved("GameParams.txt"), "");
}

TEST_P(ScriptParamsTest, DetalizationModeAndCustomCursorTakeEffect) {
    size_t start = Saved(project + ".log").size();
    Run("SetParamsToCode('DetalizationMode=3;CustomCursor=true;')");
    EXPECT_TRUE(form.CustomCursor);
    EXPECT_EQ(form.CursorShown, 0) << "the game draws its own pointer";
    EXPECT_EQ(LogEngine->DefaultLogFile->DetalizationMode, 3);
    std::string log = Saved(project + ".log").substr(start);
    EXPECT_NE(log.find("TMainForm.A_SetParamsToCode DetalizationMode=3;CustomCursor=true;"),
              std::string::npos);
    EXPECT_NE(log.find("TMainForm.A_SetParamsToCode CustomCursor=False"), std::string::npos);
    EXPECT_NE(log.find("TMainForm.A_SetParamsToCode CustomCursor_local=True"), std::string::npos);
    // The log holds the whole text and the CustomCursor value at several steps of the call.
    EXPECT_NE(log.find("TMainForm.A_SetParamsToCode 3 CustomCursor=True"), std::string::npos);
    Run("SetParamsToCode('DetalizationMode=1;CustomCursor=no;')");
    EXPECT_EQ(LogEngine->DefaultLogFile->DetalizationMode, 1);
    EXPECT_FALSE(form.CustomCursor);
    EXPECT_EQ(form.CursorShown, 1);
    // The default log is shared by the whole test program, so its detalization mode is put back to
    // 3.
    LogEngine->DefaultLogFile->DetalizationMode = 3;
}

TEST_P(ScriptParamsTest, DetalizationModeThatIsNoNumberIsAnEngineError) {
    // The key is found in any case, and a value that is no number raises EConvertError.
    EXPECT_THROW(host->RunText("SetParamsToCode('detalizationmode=many;')"), EConvertError);
}

TEST_P(ScriptParamsTest, ParametersComeBackAsCountAndPairs) {
    Run("SetParamsToCode('A=1;B=x=y;')");
    Run("local t = {GetParamsFromCode()} got = table.concat(t, ',') count = #t");
    EXPECT_EQ(Global("got"), "2,A,1,B,x=y");
    std::string many;
    for (int i = 0; i < 400; ++i)
        many += "Key" + std::to_string(i) + "=" + std::to_string(i) + ";";
    Run("SetParamsToCode('" + many + "') count = select('#', GetParamsFromCode())");
    // The first value returned is the count of pairs, so 400 pairs come back as 801 values.
    EXPECT_EQ(Global("count"), "801");
}

TEST_P(ScriptParamsTest, ProfilesGoToTheFileOfTheirSlot) {
    Run("SetProfileToCode('1Level=3;2Level=7;Sound=on;')");
    // An item goes to the file of its leading digit's slot, Profile.txt for 1 and Profile2.txt for
    // 2, and items without a digit go to ZorvData.cfg; Profile3.txt is written empty.
    EXPECT_EQ(Saved("Profile.txt"), Scrambled("1Level=3\r\n"));
    EXPECT_EQ(Saved("Profile2.txt"), Scrambled("2Level=7\r\n"));
    EXPECT_EQ(Saved("ZorvData.cfg"), Scrambled("Sound=on\r\n"));
    EXPECT_TRUE(fs::exists(SavePath("Profile3.txt")));
    EXPECT_EQ(Saved("Profile3.txt"), "");
    Run("profile = GetProfileFromCode()");
    // The profile comes back in the order the items were given.
    EXPECT_EQ(Global("profile"), "1Level!3!2Level!7!Sound!on!");
}

TEST_P(ScriptParamsTest, SingleProfileItemsChangeOrAddAndSaveAtOnce) {
    Run("SetProfileToCode('1Level=3;')");
    // 1Level is replaced, 4Bonus and 7Secret are added, and text without '=' is ignored; each call
    // saves at once.
    Run("SetProfileParam('1Level=4') SetProfileParam('4Bonus=a=b') SetProfileParam('7Secret=1') "
        "SetProfileParam('no equals sign')");
    Run("profile = GetProfileFromCode()");
    EXPECT_EQ(Global("profile"), "1Level!4!4Bonus!a=b!7Secret!1!");
    // 4Bonus is saved into Profile.txt with the slot 1 items, while no file of the save folder
    // gets 7Secret.
    EXPECT_EQ(Saved("Profile.txt"), Scrambled("1Level=4\r\n4Bonus=a=b\r\n"));
    for (const char* file : {"ZorvData.cfg", "Profile2.txt", "Profile3.txt"})
        EXPECT_EQ(ReadText(SavePath(file)), "") << file;
}

TEST_P(ScriptParamsTest, ReadOnlySaveFolderIsFatalForParametersAndIgnoredForProfiles) {
    Run("SetParamsToCode('Sound=on;') SetProfileToCode('1Level=1;')");
    // Earlier saves reach the disk before the folder is made read-only, so only the saves inside
    // the lambda meet it.
    platform::WaitUntilWritesAreOnDisk();
    // 0 means the parameter save threw std::system_error and the profile save still returned
    // success; 1 and 2 mark the other outcomes.
    int result = InReadOnlyFolder(SavePath("").c_str(), [&] {
        try {
            host->RunText("SetParamsToCode('Sound=off;')");
            return 1;
        } catch (const std::system_error&) {
        }
        return host->RunText("SetProfileToCode('1Level=2;')") == 0 ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Saved("GameParams.txt"), "Sound=on\r\n");
    EXPECT_EQ(Saved("Profile.txt"), Scrambled("1Level=1\r\n"));
}

TEST_P(ScriptParamsTest, CrashBetweenWriteAndRenameLeavesTheOldProfileReadable) {
    Run("SetProfileToCode('1Level=1;')");
    // A temporary file left beside the profile by a save that never reached its rename.
    WriteText(SavePath("Profile.txt.tmp-AbC123"), Scrambled("1Level=2\r\n1Sco"));
    // A store scrambled with the same key as Scrambled, loading slot 1 straight from the file.
    tAssArray reread{false, "TaLvIm"};
    reread.LoadFromFile(SavePath("Profile.txt").string(), 1);
    EXPECT_EQ(reread.Items, (std::vector<tAssArray::TItem>{{"1Level", "1"}}));
    Run("SetProfileParam('1Level=3') profile = GetProfileFromCode()");
    EXPECT_EQ(Global("profile"), "1Level!3!");
    EXPECT_EQ(Saved("Profile.txt"), Scrambled("1Level=3\r\n"));
}

// A profile that cannot be saved does not stop the game, but the log tells why (here: a disk that is full
// for this process), and the files keep the last save.
TEST_P(ScriptParamsTest, ProfileThatCannotBeSavedIsLoggedWithTheSystemsReason) {
    Run("SetProfileToCode('1Level=1;')");
    platform::WaitUntilWritesAreOnDisk();
    // With a 64 KiB limit the 100000-character value cannot be written, yet Run succeeds because
    // the profile error is only logged.
    WithFullDisk(64 * 1024, [&] {
        Run("SetProfileParam('1Notes=' .. string.rep('x', 100000))");
        platform::WaitUntilWritesAreOnDisk();
    });
    EXPECT_EQ(Saved("Profile.txt"), Scrambled("1Level=1\r\n"));
    EXPECT_NE(Saved(project + ".log")
                  .find("ERROR !!! TMainForm.SaveProfile Cannot write the file \"" +
                        SavePath("Profile.txt").string() + "\": File too large"),
              std::string::npos);
}

// A whole profile arrives in one text; the store keeps the first value of a key given twice.
TEST_P(ScriptParamsTest, WholeProfileKeepsTheFirstOfRepeatedKeys) {
    // The leading CRLF, the empty part, the part without '=' and the tail after the last ';' add
    // nothing; the second 1Level and the second Name are dropped.
    Run("SetProfileToCode('\\r\\n1Level=1;Name=Ann;1Level=2;;no equals;2Level=3=4;Name=Bob;tail')");
    Run("profile = GetProfileFromCode()");
    EXPECT_EQ(Global("profile"), "1Level!1!Name!Ann!2Level!3=4!");
}

class ScriptParamsEarlyTest : public ScriptFormTest {};

TEST_P(ScriptParamsEarlyTest, StoresAreUnusableBeforeTheSaveFolderIsSetUp) {
    for (const char* call : {"GetParamsFromCode()", "SetParamsToCode('a=1;')", "GetProfileFromCode()",
                             "SetProfileToCode('a=1;')", "SetProfileParam('a=1')"}) {
        SCOPED_TRACE(call);
        // A fresh host for each call, so one call's error does not carry into the next;
        // CreateAppDataFolder is never run on this form.
        host = std::make_unique<TLua>(false);
        host->PublishObjectMethods(form);
        try {
            host->RunText(call);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& error) {
            EXPECT_NE(std::string(error.what()).find("before the script has called CreateAppDataFolder"),
                      std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptParamsTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);
INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptParamsEarlyTest, ::testing::ValuesIn(ScriptRuntimes),
                         RuntimeTestName);

} // namespace
