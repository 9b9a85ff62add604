#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

// A warning of strict mode: what a script asked for became an error. It carries "warning: TEXT"; the script
// host turns it into a script error at the line of the call.
class EStrictWarning : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Warnings for the game's author about what the script asked for: a picture or atlas that is missing, an
// argument of the wrong type, a sound handle that does not exist. Each is printed on standard error as
// "PLACE: warning: TEXT", PLACE the script line that caused it ("data/AllLua.lua:12"), once per distinct
// line; the log file is not touched. In strict mode a warning is thrown as EStrictWarning instead.
class TAuthorWarnings {
public:
    // Where the running script is, as "data/AllLua.lua:12"; empty when no script function of the main
    // thread is running. Set by the script host.
    std::function<std::string()> Locate;
    bool Strict = false;

    // A warning caused by the running script call; ignored outside script calls and on other threads.
    void Warn(const std::string& text);
    // A warning about a place of the script that is known without a running call (a line of the Textures
    // section). In strict mode it throws EStrictWarning with the place and the text.
    void WarnAt(const std::string& place, const std::string& text);

    // The number of distinct warnings printed so far.
    size_t Count() const;
    // "brim: N warnings, also in LOG" when there were any.
    std::string Summary(const std::string& logFile) const;

    // Where the lines go; standard error unless a test collects them.
    std::function<void(const std::string& line)> Print;

private:
    void Emit(const std::string& line);

    mutable std::mutex FMutex;
    std::set<std::string> FPrinted;
    std::thread::id FMainThread = std::this_thread::get_id();
};

// The process's author warnings.
extern TAuthorWarnings AuthorWarnings;
