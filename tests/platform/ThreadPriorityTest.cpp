/*
 * Checks that LowerCurrentThreadPriority raises the nice value of the calling thread alone,
 * reading each thread's value by its id with getpriority.
 */
#include <gtest/gtest.h>

#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/system/ThreadPriority.h"

TEST(ThreadPriorityTest, LowersOnlyTheCallingThreadByOneStep) {
    int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    int lowered = 0;
    std::thread worker([&] {
        platform::LowerCurrentThreadPriority();
        lowered = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    });
    worker.join();
    // The highest nice level cannot go further.
    EXPECT_EQ(lowered, before < 19 ? before + 1 : before);
    // The main thread's value must be unchanged after the worker lowered its own.
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), before);
}
