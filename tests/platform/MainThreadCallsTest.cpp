/*
 * Tests how calls are handed to the main thread. CallOnMainThread queues a function and blocks its
 * caller until RunPendingCompletions runs it on the draining thread, returning true, or until its
 * stop token withdraws it, returning false. SetMainThreadWakeUp installs a callback that runs when
 * a call is queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/system/MainThreadCalls.h"

namespace {

// Runs the queued calls until the condition holds.
template <class TCondition> void DrainUntil(TCondition done) {
    // The test's own thread drains and yields in a loop, standing in for the frame loop while
    // workers block inside CallOnMainThread.
    while (!done()) {
        platform::RunPendingCompletions();
        std::this_thread::yield();
    }
}

} // namespace

TEST(MainThreadCallsTest, TheCallRunsOnTheDrainingThreadAndTheCallerWaitsForIt) {
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread worker([&] {
        // An empty stop token never requests a stop, so the call waits until it is drained.
        result = platform::CallOnMainThread([&] { ranOn = std::this_thread::get_id(); }, {});
        returned = true;
    });
    DrainUntil([&] { return ranOn != std::thread::id(); });
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, main);
}

TEST(MainThreadCallsTest, AStoppedCallIsWithdrawnAndNeverRuns) {
    // Fifty rounds vary when request_stop lands relative to the queueing and to the caller's
    // wake-up.
    for (int round = 0; round < 50; ++round) {
        std::stop_source stop;
        std::atomic<bool> ran{false};
        std::atomic<bool> returned{false};
        bool result = true;
        std::thread caller([&] {
            result = platform::CallOnMainThread([&] { ran = true; }, stop.get_token());
            returned = true;
        });
        // Whether the call is queued yet or not, and whether its caller has woken or not, draining after the
        // stop request must not run it.
        stop.request_stop();
        DrainUntil([&] { return returned.load(); });
        caller.join();
        EXPECT_FALSE(result);
        EXPECT_FALSE(ran);
    }
}

TEST(MainThreadCallsTest, ManyCallersEachRunOnce) {
    constexpr int Callers = 8;
    std::vector<int> runs(Callers, 0);
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    // Each worker touches only its own slot of runs; a count of 1 in every slot shows no call was
    // dropped or run twice.
    for (int i = 0; i < Callers; ++i)
        workers.emplace_back([&, i] {
            EXPECT_TRUE(platform::CallOnMainThread([&, i] { ++runs[i]; }, {}));
            ++finished;
        });
    DrainUntil([&] { return finished == Callers; });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(runs, std::vector<int>(Callers, 1));
}

TEST(MainThreadCallsTest, AThrowingCallLeavesTheDrainReleasesItsCallerAndSparesTheOthers) {
    std::atomic<int> finished{0};
    std::atomic<int> ranAfter{0};
    auto caller = [&](bool throws) {
        return std::thread([&, throws] {
            EXPECT_TRUE(platform::CallOnMainThread(
                [&, throws] {
                    // The exception leaves RunPendingCompletions on the main thread, yet the
                    // thrower's caller is still expected to return true. The loop catches and
                    // keeps draining so the second call still runs once.
                    if (throws) throw std::runtime_error("failed call");
                    ++ranAfter;
                },
                {}));
            ++finished;
        });
    };
    std::thread thrower = caller(true);
    std::thread second = caller(false);
    bool thrown = false;
    while (finished < 2) {
        try {
            platform::RunPendingCompletions();
        } catch (const std::runtime_error&) {
            thrown = true;
        }
    }
    thrower.join();
    second.join();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(ranAfter, 1);
}

TEST(MainThreadCallsTest, QueueingACallWakesTheMainThread) {
    std::atomic<int> wakeUps{0};
    std::atomic<bool> ran{false};
    // The callback stays installed until it is reset to nullptr below, so the expected count of 1
    // matches the one call queued here.
    platform::SetMainThreadWakeUp([&] { ++wakeUps; });
    std::thread caller([&] { platform::CallOnMainThread([&] { ran = true; }, {}); });
    // The main thread sleeps until it is woken, as the frame loop does while the window is minimized.
    while (wakeUps == 0)
        std::this_thread::yield();
    EXPECT_FALSE(ran);
    DrainUntil([&] { return ran.load(); });
    caller.join();
    platform::SetMainThreadWakeUp(nullptr);
    EXPECT_EQ(wakeUps, 1);
}
