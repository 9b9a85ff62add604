#pragma once

#include <stdexcept>

// An engine error raised by the scripting bridge: a Lua runtime that cannot be bound, and the fatal report of
// a failed script. Nothing in the bridge handles it; it ends the run through the top-level error report.
class EScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
