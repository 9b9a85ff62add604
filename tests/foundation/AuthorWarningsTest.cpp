/*
 * Tests TAuthorWarnings through its injected Print, Locate and Log hooks. The fixture records
 * printed and logged lines and supplies a script place that each test can change, so every case
 * checks exact lines, counts and summary text. The cases cover de-duplication by the full located
 * line, silence when there is no place or the call is off the main thread, the print limit, author
 * text standing in for the log's own text, long-line cutting, the bound on remembered lines, and
 * strict mode.
 */
#include "foundation/AuthorWarnings.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class AuthorWarningsTest : public ::testing::Test {
protected:
    // The hooks are installed before any warning. Locate reads place at each call, so a test can
    // move the script place between warnings.
    void SetUp() override {
        warnings.Print = [this](const std::string& line) { printed.push_back(line); };
        warnings.Locate = [this] { return place; };
        warnings.Log = [this](const std::string& line) { logged.push_back(line); };
    }

    TAuthorWarnings warnings;
    std::vector<std::string> printed;
    std::vector<std::string> logged;
    std::string place = "data/AllLua.lua:7";
};

TEST_F(AuthorWarningsTest, EachDistinctLineIsPrintedOnceAndCounted) {
    warnings.Warn("no picture");
    warnings.Warn("no picture");
    place = "data/AllLua.lua:9";
    // The same text at a new place makes a new line, so it is printed and counted again.
    warnings.Warn("no picture");
    warnings.WarnAt("data/sounds/soundsID.lua:2", "skipped");
    EXPECT_EQ(printed, (std::vector<std::string>{"data/AllLua.lua:7: warning: no picture",
                                                 "data/AllLua.lua:9: warning: no picture",
                                                 "data/sounds/soundsID.lua:2: warning: skipped"}));
    EXPECT_EQ(warnings.Count(), 3u);
    EXPECT_EQ(warnings.Summary("/g/Log.txt"), "brim: 3 warnings; the log is /g/Log.txt");
}

TEST_F(AuthorWarningsTest, NothingOutsideScriptCallsOrOffTheMainThread) {
    // An empty place stands for a call outside any script; such a warning is dropped without being
    // counted.
    place.clear();
    warnings.Warn("engine start-up");
    place = "data/AllLua.lua:7";
    // The worker thread's warning is dropped as well, even though a place is set.
    std::thread([&] { warnings.Warn("from a worker"); }).join();
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(warnings.Summary("/g/Log.txt"), "");
}

TEST_F(AuthorWarningsTest, AfterTheLimitWarningsGoToTheLogOnlyAndAreCounted) {
    for (int i = 1; i <= 53; ++i)
        warnings.Warn("no sound " + std::to_string(i));
    // Warnings the log has had already are not written there again.
    warnings.WarnOfLog("TBrimSurfaceEngine3D.Draw(x.png,...) - Src Surface does not exists!", "no picture");
    warnings.WarnOfLog("log only", "");
    // These are the 50 warnings plus the one notice line; the three later Warn calls went to the
    // log.
    ASSERT_EQ(printed.size(), TAuthorWarnings::PrintLimit + 1);
    EXPECT_EQ(printed[49], "data/AllLua.lua:7: warning: no sound 50");
    EXPECT_EQ(printed[50], "brim: 50 warnings so far: the next ones go to the log only, and the last line "
                           "counts them");
    EXPECT_EQ(logged, (std::vector<std::string>{"data/AllLua.lua:7: warning: no sound 51",
                                                "data/AllLua.lua:7: warning: no sound 52",
                                                "data/AllLua.lua:7: warning: no sound 53"}));
    // 53 Warn calls and two WarnOfLog calls give 55. The five log-only warnings are the last three
    // Warn calls and both WarnOfLog calls.
    EXPECT_EQ(warnings.Count(), 55u);
    EXPECT_EQ(warnings.Summary("/g/Log.txt"),
              "brim: 55 warnings (5 of them only in the log); the log is /g/Log.txt");
}

TEST_F(AuthorWarningsTest, TheAuthorsWordsStandForTheLogsAndLongLinesAreCut) {
    warnings.WarnOfLog("TBrimSurfaceEngine3D.Draw(padle.png,...) - Src Surface does not exists!",
                       "DrawPicture: there is no picture \"padle.png\"");
    // With an empty replacement, the log's own text is what gets printed.
    warnings.WarnOfLog("CreateSufaceFromTexture file data\\Textures\\a.png not exists", "");
    warnings.Warn(std::string(5000, 'x'));
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], "data/AllLua.lua:7: warning: DrawPicture: there is no picture \"padle.png\"");
    EXPECT_EQ(printed[1],
              "data/AllLua.lua:7: warning: CreateSufaceFromTexture file data\\Textures\\a.png not exists");
    EXPECT_EQ(printed[2],
              "data/AllLua.lua:7: warning: " + std::string(300 - 28, 'x') + "... (cut from 5028 bytes)");
}

TEST_F(AuthorWarningsTest, TheRememberedLinesAreBounded) {
    // Past the bound the lines remembered are forgotten: the first one counts again when it comes back.
    for (size_t i = 0; i <= TAuthorWarnings::RememberLimit; ++i)
        warnings.Warn("warning " + std::to_string(i));
    const size_t count = warnings.Count();
    // RememberLimit + 1 distinct lines have pushed "warning 0" out of memory, so it counts as new.
    warnings.Warn("warning 0");
    EXPECT_EQ(warnings.Count(), count + 1);
}

TEST_F(AuthorWarningsTest, StrictThrowsInsteadOfPrinting) {
    warnings.Strict = true;
    try {
        warnings.Warn("no picture");
        FAIL() << "no throw";
    } catch (const EStrictWarning& error) {
        // Warn's exception text has no place prefix, while WarnAt's keeps the place it was given.
        EXPECT_STREQ(error.what(), "warning: no picture");
    }
    try {
        warnings.WarnAt("data/AllLua.lua:3", "skipped");
        FAIL() << "no throw";
    } catch (const EStrictWarning& error) {
        EXPECT_STREQ(error.what(), "data/AllLua.lua:3: warning: skipped");
    }
    EXPECT_TRUE(printed.empty());
}

} // namespace
