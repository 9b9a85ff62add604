/*
 * Checks ApplyViewerArguments against a table of argument lists. Each case starts from the folder
 * "data\" and gives the folder expected afterwards.
 */
#include "shell/ViewerArguments.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::vector<std::string> arguments;
    std::string dataDir;
};

class ViewerArgumentsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ViewerArgumentsTest, LettersTakeTheNextArguments) {
    std::string dataDir = "data\\";
    ApplyViewerArguments(GetParam().arguments, dataDir);
    EXPECT_EQ(dataDir, GetParam().dataDir);
}

// Only a first argument starting with -e is read. P takes the next argument as it is, and p adds a
// missing backslash. A later letter wins, and too few arguments change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerArgumentsTest,
    ::testing::Values(Case{{}, "data\\"}, Case{{"-eP", "my\\data"}, "my\\data"},
                      Case{{"-ep", "my\\data"}, "my\\data\\"}, Case{{"-ep", "my\\data\\"}, "my\\data\\"},
                      Case{{"-eBp", "skipped", "d"}, "d\\"}, Case{{"-ebxP", "skipped", "d"}, "d"},
                      Case{{"-eBP", "only one"}, "data\\"}, Case{{"-eP"}, "data\\"}, Case{{"-e"}, "data\\"},
                      Case{{"-xP", "d"}, "data\\"}, Case{{"x", "-eP", "d"}, "data\\"},
                      Case{{"-ePp", "first", "second"}, "second\\"}, Case{{"-ep", ""}, "\\"}));

} // namespace
