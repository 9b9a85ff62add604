#pragma once

#include <functional>

// The one way out of the process. Every end of a run comes here: the normal exit, an immediate stop (exit
// code 0), the top-level error report (exit code 1) and SIGTERM or SIGINT (exit code 128 + the signal
// number).

// Adds a step to run on the way out, before the log files are finished (for example writing a screenshot).
// Steps run in the order they were added, on the thread that ends the run, which may be the signal-watching
// thread while the main thread goes on; a step must not wait for the main thread. A step that throws is
// skipped.
void AddFinalStep(std::function<void()> step);

// Runs the final steps, finishes every log file (pending repeat lines and footers) and ends the process with
// the exit code. It runs once: a second caller on another thread waits until the first has ended the process.
// Static objects are not destroyed, since other threads may still be running.
[[noreturn]] void ShutDown(int exitCode);

// Makes SIGTERM and SIGINT end the run through ShutDown. Call once from the main thread before any other
// thread is started.
void ShutDownOnTerminationSignals();
