#pragma once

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
    // A request's work; it ends early when its stop is requested.
    using TJob = std::function<void(std::stop_token)>;

    explicit TRequestPool(size_t maxThreads);
    TRequestPool(const TRequestPool&) = delete;
    TRequestPool& operator=(const TRequestPool&) = delete;

    // Queues the job. Throws std::system_error when no thread runs and none can be started; the job is then
    // dropped.
    void Add(TJob job);
    // The jobs that wait or run. A job counts until it has ended and been destroyed.
    size_t Count() const;
    // Asks every running job to stop and drops the waiting ones, which never run. It does not wait.
    void AbandonAll();

private:
    void Work();

    const size_t FMaxThreads;
    mutable std::mutex FMutex;
    std::deque<TJob> FWaiting;
    // One stop source per running job.
    std::list<std::stop_source> FRunning;
    size_t FThreads = 0;
};
