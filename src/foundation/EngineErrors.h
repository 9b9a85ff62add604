#pragma once

#include <stdexcept>

// A file operation of the script that cannot be done for a reason of the engine's, not the system's: the text
// says what could not be done and why.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An engine function called before what it works on exists: the text says what could not be done and what
// the script must call first.
class EInvalidOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
