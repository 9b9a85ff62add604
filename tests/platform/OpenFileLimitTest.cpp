/*
 * Tests RaiseOpenFileLimit, which lifts the soft open-file limit to the hard one, and
 * SoundFileBudget. That budget leaves 128 descriptors free (a limit of 300 gives 172) but gives
 * sounds half of a small limit (200 gives 100).
 */
#include "platform/system/OpenFileLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

rlimit Limit() {
    rlimit limit{};
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    return limit;
}

TEST(OpenFileLimit, TheSoftLimitIsRaisedToTheHardOne) {
    rlimit lowered = Limit();
    // The test is skipped when the hard limit is too low for the soft value of 300 set below.
    if (lowered.rlim_max != RLIM_INFINITY && lowered.rlim_max < 512) GTEST_SKIP() << "hard limit too low";
    lowered.rlim_cur = 300;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(platform::SoundFileBudget(), 300u - 128u);
    platform::RaiseOpenFileLimit();
    const rlimit raised = Limit();
    EXPECT_EQ(raised.rlim_cur, raised.rlim_max);
    if (raised.rlim_max != RLIM_INFINITY) EXPECT_EQ(platform::SoundFileBudget(), raised.rlim_max - 128);
}

TEST(OpenFileLimit, SoundsGetHalfOfASmallLimit) {
    rlimit lowered = Limit();
    lowered.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(platform::SoundFileBudget(), 100u);
}

} // namespace
