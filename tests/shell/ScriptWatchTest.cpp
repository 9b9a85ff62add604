/*
 * Checks TScriptWatch on a fresh game folder made for each test with data/AllLua.lua and
 * data/Textures. ChangedNow reports a change to a watched file once. Watched files include
 * AllLua.lua, sounds/soundsID.lua and any file under Textures, including a removal. Other files in
 * data change nothing. Changed looks at the files at most once per TScriptWatch::Period.
 */
#include "shell/ScriptWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class ScriptWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test so tests cannot see each other's files.
        folder =
            std::filesystem::temp_directory_path() /
            ("brim-watch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers from an earlier run are removed first so the watch starts from known contents.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data" / "Textures");
        Write("data/AllLua.lua", "x = 1");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder / name).parent_path());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the watch looks at it.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // The watch is given the data folder with a trailing '/'.
    std::string DataFolder() const { return (folder / "data").string() + "/"; }

    std::filesystem::path folder;
};

TEST_F(ScriptWatchTest, EachWatchedChangeIsSeenOnce) {
    TScriptWatch watch(DataFolder());
    EXPECT_FALSE(watch.ChangedNow());
    Write("data/AllLua.lua", "x = 22");
    EXPECT_TRUE(watch.ChangedNow());
    // A second call with no new write returns false, so a change is reported only once.
    EXPECT_FALSE(watch.ChangedNow());
    Write("data/sounds/soundsID.lua", "s = 1");
    EXPECT_TRUE(watch.ChangedNow());
    Write("data/Textures/atlas.png", "png");
    EXPECT_TRUE(watch.ChangedNow());
    std::filesystem::remove(folder / "data/Textures/atlas.png");
    // Removing a watched texture counts as a change just as adding one does.
    EXPECT_TRUE(watch.ChangedNow());
    // Files outside the watched ones change nothing.
    Write("data/Game title.txt", "t");
    Write("data/notes.lua", "n");
    EXPECT_FALSE(watch.ChangedNow());
}

TEST_F(ScriptWatchTest, LooksOnlyOncePerPeriod) {
    TScriptWatch watch(DataFolder());
    Write("data/AllLua.lua", "x = 333");
    // The write happens inside the first period after construction, so Changed does not look yet.
    EXPECT_FALSE(watch.Changed());
    // The extra 20 ms gives a margin so the next call surely falls in a new period.
    std::this_thread::sleep_for(TScriptWatch::Period + std::chrono::milliseconds(20));
    EXPECT_TRUE(watch.Changed());
}

} // namespace
