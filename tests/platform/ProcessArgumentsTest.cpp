/*
 * Checks ProcessArguments against the argv that gtest recorded at start-up, minus its first entry,
 * the program path.
 */
#include "platform/ProcessArguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessArgumentsTest, AreTheArgumentsAfterTheProgramPath) {
    const std::vector<std::string>& expected = ::testing::internal::GetArgvs();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(platform::ProcessArguments(), std::vector<std::string>(expected.begin() + 1, expected.end()));
}

} // namespace
