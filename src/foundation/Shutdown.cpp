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
    platform::WatchTerminationSignals([](int signalNumber) { ShutDown(128 + signalNumber); });
}
