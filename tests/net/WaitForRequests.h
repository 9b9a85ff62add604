#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/BrimUrlConnect.h"
#include "platform/system/MainThreadCalls.h"

// Runs completions, as the frame loop does between frames, until no request is left.
inline void WaitForAll() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (TBrimConnect::RunningCount() > 0) {
        platform::RunPendingCompletions();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::chrono::steady_clock::now() > deadline) FAIL() << "requests still running";
    }
}
