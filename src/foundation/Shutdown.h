#pragma once

#include <functional>

// The one way out of the process. Every end of a run comes here: the normal exit, an immediate stop (exit
// code 0), the top-level error report (exit code 1) and the termination signals (SIGTERM, SIGINT, SIGHUP,
// SIGUSR1, SIGUSR2: exit code 128 + the signal number).

// Adds a step to run on the way out, before the log files are finished (for example writing a screenshot).
// Steps run in the order they were added, on the thread that ends the run, which may be the signal-watching
// thread while the main thread goes on; a step must not wait for the main thread. A step that throws is
// skipped.
void AddFinalStep(std::function<void()> step);

// Runs the final steps, finishes every log file (pending repeat lines and footers) and ends the process with
// the exit code. It runs once: a second caller on another thread waits until the first has ended the process.
// Static objects are not destroyed, since other threads may still be running.
[[noreturn]] void ShutDown(int exitCode);

// Makes the termination signals end the run, and a write to a reader that has gone fail instead of ending
// the process. Until a gentle end is offered, a signal ends the run through ShutDown(128 + signal) at once.
// Call once from the main thread before any other thread is started.
void ShutDownOnTerminationSignals();

// Offers the run a gentle end at a termination signal: the signal is noted (GentleEndSignal) and
// wakeMainThread runs on the signal-watching thread; the main thread is then expected to end the run as the
// player closing the window does. When the process still runs GentleEndGraceMs later (the main thread is
// stuck, in a script that never returns for example), or at a second signal, ShutDown(128 + signal) ends it
// from the watching thread.
void OfferGentleEnd(std::function<void()> wakeMainThread);
inline constexpr int GentleEndGraceMs = 5000;
// The termination signal that asked for a gentle end, or 0.
int GentleEndSignal();
