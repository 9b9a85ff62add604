#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

// An engine error raised by the scripting bridge: a Lua runtime that cannot be bound, and the fatal report of
// a failed script. Nothing in the bridge handles it; it ends the run through the top-level error report.
class EScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An engine error raised inside a script's call of an engine function, reported as a script error is: its
// text is the report (the engine error's text at the script line of the call, the lines around it, the
// traceback). The engine error itself is kept, so that the report still names its kind.
class EScriptCallError : public EScriptError {
public:
    EScriptCallError(std::exception_ptr engineError, const std::string& report)
        : EScriptError(report), EngineError(std::move(engineError)) {}

    std::exception_ptr EngineError;
};
