#pragma once

#include <functional>
#include <stop_token>

// Calls that another thread hands to the main thread and waits for: the main thread runs them between frames,
// so whatever they touch (the Lua state, the log's order of lines) is only ever used by the main thread.
namespace platform {

// From any thread but the main one: queues the call and waits until the main thread has run it, then gives
// true. A call whose stop is requested before the main thread has begun it is withdrawn: it never runs and
// the result is false. Once the main thread has begun the call, the caller waits for its end.
bool CallOnMainThread(std::function<void()> call, std::stop_token stop);

// How a main thread asleep in its wait for window events is woken: called on the queueing thread right after
// each call is queued (for example pushing an event into the window's queue). None by default: the call then
// waits for the main thread's next turn. Set it before other threads queue calls.
void SetMainThreadWakeUp(std::function<void()> wakeUp);

// Main thread only, once per turn of the frame loop: runs the calls queued so far, in the order they were
// queued, then the turn checks. A call that throws is still counted as run (its caller is released); the
// exception leaves here.
void RunPendingCompletions();

// Adds a check that RunPendingCompletions makes on the main thread at every turn, after the queued calls,
// for work whose time comes without another thread to hand it over (a request that waited too long for its
// turn). Checks run in the order they were added.
void AddTurnCheck(std::function<void()> check);

} // namespace platform
