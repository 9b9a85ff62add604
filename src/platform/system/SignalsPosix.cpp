#include "platform/system/Signals.h"

#include <stdexcept>
#include <thread>

#include <pthread.h>
#include <signal.h>

namespace platform {

void WatchTerminationSignals(std::function<void(int signalNumber)> onSignal) {
    sigset_t watched;
    ::sigemptyset(&watched);
    ::sigaddset(&watched, SIGTERM);
    ::sigaddset(&watched, SIGINT);
    if (::pthread_sigmask(SIG_BLOCK, &watched, nullptr) != 0)
        throw std::runtime_error("cannot block the termination signals");
    std::thread([watched, onSignal = std::move(onSignal)] {
        for (;;) {
            int signalNumber = 0;
            if (::sigwait(&watched, &signalNumber) == 0) onSignal(signalNumber);
        }
    }).detach();
}

} // namespace platform
