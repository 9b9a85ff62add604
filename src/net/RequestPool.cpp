#include "net/RequestPool.h"

#include <system_error>
#include <thread>

#include "platform/system/ThreadPriority.h"

TRequestPool::TRequestPool(size_t maxThreads) : FMaxThreads(maxThreads) {}

void TRequestPool::Add(TJob job) {
    std::lock_guard<std::mutex> lock(FMutex);
    FWaiting.push_back(std::move(job));
    if (FThreads >= FMaxThreads || FThreads >= FWaiting.size() + FRunning.size()) return;
    try {
        std::thread([this] { Work(); }).detach();
        ++FThreads;
    } catch (const std::system_error&) {
        // The threads already running take the job in their turn; with none, nothing ever would.
        if (FThreads > 0) return;
        FWaiting.pop_back();
        throw;
    }
}

size_t TRequestPool::Count() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FWaiting.size() + FRunning.size();
}

void TRequestPool::AbandonAll() {
    std::lock_guard<std::mutex> lock(FMutex);
    FWaiting.clear();
    for (std::stop_source& job : FRunning)
        job.request_stop();
}

void TRequestPool::Work() {
    platform::LowerCurrentThreadPriority();
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FWaiting.empty()) {
        TJob job = std::move(FWaiting.front());
        FWaiting.pop_front();
        auto entry = FRunning.emplace(FRunning.end());
        std::stop_token stop = entry->get_token();
        lock.unlock();
        job(stop);
        job = nullptr;
        lock.lock();
        FRunning.erase(entry);
    }
    --FThreads;
}
