/*
 * Installs an Xlib I/O error handler that runs the stored handler, with again true on every entry
 * after the first, and aborts should it return.
 */
#include "platform/window/DisplayLoss.h"

#include <atomic>
#include <cstdlib>

#include <X11/Xlib.h>

namespace platform {

namespace {

std::function<void(bool)> LossHandler;
std::atomic<bool> Lost{false};

int DisplayLost(::Display*) {
    LossHandler(Lost.exchange(true));
    std::abort();
}

} // namespace

void OnDisplayLost(std::function<void(bool again)> handler) {
    LossHandler = std::move(handler);
    ::XSetIOErrorHandler(&DisplayLost);
}

} // namespace platform
