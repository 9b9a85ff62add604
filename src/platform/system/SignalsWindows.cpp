#include "platform/system/Signals.h"

#include <csignal>
#include <stdexcept>

#include <windows.h>

namespace platform {

namespace {

// The console's handler is a plain function; it reaches the watcher through this.
std::function<void(int)> Watcher;

// Windows runs the handler on a thread of its own. Ctrl+C and Ctrl+Break read as SIGINT; closing the console
// window, logging off and shutting down as SIGTERM. For those three Windows ends the process as soon as the
// handler returns, so the handler waits there while the watcher's shut-down (which ends the process itself,
// within its grace time) does its work.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        Watcher(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        Watcher(SIGTERM);
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void WatchTerminationSignals(std::function<void(int signalNumber)> onSignal) {
    Watcher = std::move(onSignal);
    if (!SetConsoleCtrlHandler(&OnConsoleEvent, TRUE))
        throw std::runtime_error("cannot watch the console's termination events");
}

// Windows has no signal for a write to a closed pipe: the write fails with an error and the program goes on.
void IgnoreBrokenPipes() {}

} // namespace platform
