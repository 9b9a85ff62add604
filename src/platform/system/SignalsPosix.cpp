/*
 * Moves the termination signals from asynchronous handlers to a detached thread that waits for
 * them with sigwait and passes each to the callback.
 */
#include "platform/system/Signals.h"

#include <stdexcept>
#include <thread>

#include <pthread.h>
#include <signal.h>

namespace platform {

void WatchTerminationSignals(std::function<void(int signalNumber)> onSignal) {
    sigset_t watched;
    ::sigemptyset(&watched);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) {
        // A signal the program was started with ignored stays ignored (nohup, a background job's SIGINT).
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        ::sigaddset(&watched, signalNumber);
    }
    // Blocking must come before the watcher thread starts, because the thread inherits this mask.
    // A blocked signal then stays pending until sigwait takes it.
    if (::pthread_sigmask(SIG_BLOCK, &watched, nullptr) != 0)
        throw std::runtime_error("cannot block the termination signals");
    std::thread([watched, onSignal = std::move(onSignal)] {
        for (;;) {
            int signalNumber = 0;
            // A failed wait is skipped and the loop waits again, so the thread runs for the life
            // of the process.
            if (::sigwait(&watched, &signalNumber) == 0) onSignal(signalNumber);
        }
    }).detach();
}

void IgnoreBrokenPipes() {
    ::signal(SIGPIPE, SIG_IGN);
}

} // namespace platform
