/*
 * Keeps waiting requests in a queue and running ones as stop sources in a list, all under one
 * mutex; threads started by Add loop in Work until the queue is empty and then end.
 */
#include "net/RequestPool.h"

#include <system_error>
#include <thread>
#include <vector>

#include "platform/system/ThreadPriority.h"

TRequestPool::TRequestPool(size_t maxThreads) : FMaxThreads(maxThreads) {}

void TRequestPool::Add(TRequest request) {
    std::lock_guard<std::mutex> lock(FMutex);
    FWaiting.push_back(std::move(request));
    // A thread starts only below the limit and when there are fewer threads than jobs: with one
    // thread busy and one request now waiting, 1 < 2 starts a second.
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

void TRequestPool::GiveUpOverdue() {
    std::vector<std::function<void()>> overdue;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        const TClock::time_point now = TClock::now();
        std::erase_if(FWaiting, [&](TRequest& request) {
            if (request.GiveUpAt > now) return false;
            overdue.push_back(std::move(request.GiveUp));
            return true;
        });
    }
    // GiveUp runs after the lock is released, so it may call back into the pool without blocking
    // on the mutex.
    for (const auto& giveUp : overdue)
        if (giveUp) giveUp();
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
        TJob job = std::move(FWaiting.front().Job);
        FWaiting.pop_front();
        auto entry = FRunning.emplace(FRunning.end());
        std::stop_token stop = entry->get_token();
        lock.unlock();
        job(stop);
        // The job is destroyed before relocking, so its captured state is freed outside the lock,
        // and Count still includes it until then.
        job = nullptr;
        lock.lock();
        FRunning.erase(entry);
    }
    --FThreads;
}
