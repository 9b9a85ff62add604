#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>

// Runs background requests on a bounded number of threads: at most that many run at once, the others wait
// and start in the order they came. Threads start as requests arrive and end when none waits, so an idle pool
// holds no thread. Threads run one step below normal priority.
class TRequestPool {
public:
    using TClock = std::chrono::steady_clock;
    // A request's work; it ends early when its stop is requested.
    using TJob = std::function<void(std::stop_token)>;
    // A request: its work, and what to do instead when it is still waiting for a thread at GiveUpAt.
    struct TRequest {
        TJob Job;
        TClock::time_point GiveUpAt = TClock::time_point::max();
        std::function<void()> GiveUp;
    };

    explicit TRequestPool(size_t maxThreads);
    TRequestPool(const TRequestPool&) = delete;
    TRequestPool& operator=(const TRequestPool&) = delete;

    // Queues the request. Throws std::system_error when no thread runs and none can be started; the request
    // is then dropped.
    void Add(TRequest request);
    // Takes the waiting requests whose time to give up has come out of the line and runs their GiveUp on the
    // calling thread, in the order they came.
    void GiveUpOverdue();
    // The jobs that wait or run. A job counts until it has ended and been destroyed.
    size_t Count() const;
    // Asks every running job to stop and drops the waiting ones, which never run. It does not wait.
    void AbandonAll();

private:
    void Work();

    const size_t FMaxThreads;
    mutable std::mutex FMutex;
    std::deque<TRequest> FWaiting;
    // One stop source per running job.
    std::list<std::stop_source> FRunning;
    size_t FThreads = 0;
};
