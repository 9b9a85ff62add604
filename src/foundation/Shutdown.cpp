#include "foundation/Shutdown.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/BrimLogEngine.h"
#include "platform/files/FileSystem.h"
#include "platform/system/Signals.h"

namespace {

std::mutex StepsMutex;
std::vector<std::function<void()>>& FinalSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

std::atomic<bool> ShuttingDown{false};
std::atomic<int> EndSignal{0};
// Set once, before the signal-watching thread reads it.
std::mutex GentleEndMutex;
std::function<void()> WakeForGentleEnd;
thread_local bool RunningShutDown = false;

[[noreturn]] void FinishLogsAndExit(int exitCode) {
    // The saves of the run reach the disk, and their failures the log, before the log is finished.
    platform::WaitUntilWritesAreOnDisk();
    // Held until the process ends, so no other thread's line can follow the footers.
    std::unique_lock<std::recursive_mutex> seized;
    if (LogEngine) {
        seized = LogEngine->Seize();
        LogEngine->CloseAllLogFiles();
    }
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace

void AddFinalStep(std::function<void()> step) {
    std::lock_guard<std::mutex> lock(StepsMutex);
    FinalSteps().push_back(std::move(step));
}

void ShutDown(int exitCode) {
    // A final step that ends the run itself goes straight to the log files.
    if (RunningShutDown) FinishLogsAndExit(exitCode);
    if (ShuttingDown.exchange(true)) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    RunningShutDown = true;
    // Taken, not copied: the way out may be the report of the lack of memory.
    std::vector<std::function<void()>> steps;
    {
        std::lock_guard<std::mutex> lock(StepsMutex);
        steps.swap(FinalSteps());
    }
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception&) {
            // The remaining steps and the log files still deserve their turn.
        }
    }
    FinishLogsAndExit(exitCode);
}

void ShutDownOnTerminationSignals() {
    platform::IgnoreBrokenPipes();
    platform::WatchTerminationSignals([](int signalNumber) {
        std::function<void()> wake;
        {
            std::lock_guard<std::mutex> lock(GentleEndMutex);
            wake = WakeForGentleEnd;
        }
        int expected = 0;
        if (!wake || !EndSignal.compare_exchange_strong(expected, signalNumber)) ShutDown(128 + signalNumber);
        wake();
        // The grace is counted on a thread of its own, so that a second signal still finds its watcher.
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(GentleEndGraceMs));
            ShutDown(128 + EndSignal.load());
        }).detach();
    });
}

void OfferGentleEnd(std::function<void()> wakeMainThread) {
    std::lock_guard<std::mutex> lock(GentleEndMutex);
    WakeForGentleEnd = std::move(wakeMainThread);
}

int GentleEndSignal() {
    return EndSignal.load();
}
