#include "foundation/AuthorWarnings.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class AuthorWarningsTest : public ::testing::Test {
protected:
    void SetUp() override {
        warnings.Print = [this](const std::string& line) { printed.push_back(line); };
        warnings.Locate = [this] { return place; };
    }

    TAuthorWarnings warnings;
    std::vector<std::string> printed;
    std::string place = "data/AllLua.lua:7";
};

TEST_F(AuthorWarningsTest, EachDistinctLineIsPrintedOnceAndCounted) {
    warnings.Warn("no picture");
    warnings.Warn("no picture");
    place = "data/AllLua.lua:9";
    warnings.Warn("no picture");
    warnings.WarnAt("data/sounds/soundsID.lua:2", "skipped");
    EXPECT_EQ(printed, (std::vector<std::string>{"data/AllLua.lua:7: warning: no picture",
                                                 "data/AllLua.lua:9: warning: no picture",
                                                 "data/sounds/soundsID.lua:2: warning: skipped"}));
    EXPECT_EQ(warnings.Count(), 3u);
    EXPECT_EQ(warnings.Summary("/g/Log.txt"), "brim: 3 warnings; the log is /g/Log.txt");
}

TEST_F(AuthorWarningsTest, NothingOutsideScriptCallsOrOffTheMainThread) {
    place.clear();
    warnings.Warn("engine start-up");
    place = "data/AllLua.lua:7";
    std::thread([&] { warnings.Warn("from a worker"); }).join();
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(warnings.Summary("/g/Log.txt"), "");
}

TEST_F(AuthorWarningsTest, StrictThrowsInsteadOfPrinting) {
    warnings.Strict = true;
    try {
        warnings.Warn("no picture");
        FAIL() << "no throw";
    } catch (const EStrictWarning& error) {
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
