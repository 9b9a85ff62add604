#pragma once

#include <functional>

namespace platform {

// Takes SIGTERM and SIGINT away from asynchronous delivery: both are blocked in the calling thread (and so in
// every thread it starts afterwards), and a background thread waits for them. When one arrives, onSignal runs
// on that thread with the signal's number, as ordinary code rather than inside a signal handler. Call once,
// from the main thread, before any other thread is started; a thread started earlier keeps the default
// action. On Windows the console's Ctrl+C and Ctrl+Break arrive as SIGINT and its close, log-off and shut-down
// events as SIGTERM, on the thread the system starts for them.
void WatchTerminationSignals(std::function<void(int signalNumber)> onSignal);

} // namespace platform
