#include "platform/system/MainThreadCalls.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

enum class TCallState { Waiting, Running, Done, Withdrawn };

struct TPendingCall {
    std::function<void()> Call;
    std::stop_token Stop;
    TCallState State = TCallState::Waiting;
};

std::mutex QueueMutex;
std::condition_variable_any CallsDone;
std::deque<std::shared_ptr<TPendingCall>> Queue;
std::function<void()> WakeUp;
std::vector<std::function<void()>> TurnChecks;

// Marks the call done when it leaves, also by an exception, so that its caller is released.
class TDoneMark {
public:
    explicit TDoneMark(TPendingCall& call) : FCall(call) {}
    ~TDoneMark() {
        {
            std::lock_guard<std::mutex> lock(QueueMutex);
            FCall.State = TCallState::Done;
        }
        CallsDone.notify_all();
    }
    TDoneMark(const TDoneMark&) = delete;
    TDoneMark& operator=(const TDoneMark&) = delete;

private:
    TPendingCall& FCall;
};

} // namespace

bool CallOnMainThread(std::function<void()> call, std::stop_token stop) {
    auto pending = std::make_shared<TPendingCall>();
    pending->Call = std::move(call);
    pending->Stop = stop;
    std::unique_lock<std::mutex> lock(QueueMutex);
    Queue.push_back(pending);
    if (WakeUp) {
        std::function<void()> wakeUp = WakeUp;
        lock.unlock();
        wakeUp();
        lock.lock();
    }
    CallsDone.wait(lock, stop, [&] {
        return pending->State == TCallState::Done || pending->State == TCallState::Withdrawn;
    });
    if (pending->State == TCallState::Done) return true;
    if (pending->State != TCallState::Running) {
        pending->State = TCallState::Withdrawn;
        return false;
    }
    // The main thread is running the call, which may use what the caller owns: wait for its end.
    CallsDone.wait(lock, [&] { return pending->State == TCallState::Done; });
    return true;
}

void SetMainThreadWakeUp(std::function<void()> wakeUp) {
    std::lock_guard<std::mutex> lock(QueueMutex);
    WakeUp = std::move(wakeUp);
}

void RunPendingCompletions() {
    std::deque<std::shared_ptr<TPendingCall>> calls;
    {
        std::lock_guard<std::mutex> lock(QueueMutex);
        calls.swap(Queue);
    }
    while (!calls.empty()) {
        std::shared_ptr<TPendingCall> pending = std::move(calls.front());
        calls.pop_front();
        {
            std::lock_guard<std::mutex> lock(QueueMutex);
            if (pending->State != TCallState::Waiting) continue;
            // Stopped before its turn: withdrawn here, even when its caller has not woken yet.
            if (pending->Stop.stop_requested()) {
                pending->State = TCallState::Withdrawn;
                CallsDone.notify_all();
                continue;
            }
            pending->State = TCallState::Running;
        }
        try {
            TDoneMark mark(*pending);
            pending->Call();
        } catch (...) {
            // The calls not reached yet wait for the next turn, ahead of those queued meanwhile.
            std::lock_guard<std::mutex> lock(QueueMutex);
            Queue.insert(Queue.begin(), calls.begin(), calls.end());
            throw;
        }
    }
    std::vector<std::function<void()>> checks;
    {
        std::lock_guard<std::mutex> lock(QueueMutex);
        checks = TurnChecks;
    }
    for (const auto& check : checks)
        check();
}

void AddTurnCheck(std::function<void()> check) {
    std::lock_guard<std::mutex> lock(QueueMutex);
    TurnChecks.push_back(std::move(check));
}

} // namespace platform
