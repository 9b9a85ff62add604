#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>

// A warning of strict mode: what a script asked for became an error. It carries "warning: TEXT"; the script
// host turns it into a script error at the line of the call.
class EStrictWarning : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Warnings for the game's author about what the script asked for: a picture or atlas that is missing, an
// argument of the wrong type, a sound handle that does not exist. Each is printed on standard error as
// "PLACE: warning: TEXT", PLACE the script line that caused it ("data/AllLua.lua:12"), once per distinct
// line. After PrintLimit distinct lines one line says that the next go to the log only, where those that the
// log lacks are written; the summary counts them. In strict mode a warning is thrown as EStrictWarning
// instead. A line is cut to MaxLineLength bytes; the lines remembered as printed are at most RememberLimit,
// after which they are forgotten and a line may come again.
class TAuthorWarnings {
public:
    // Where the running script is, as "data/AllLua.lua:12"; empty when no script function of the main
    // thread is running. Set by the script host.
    std::function<std::string()> Locate;
    bool Strict = false;

    static constexpr size_t PrintLimit = 50;
    static constexpr size_t MaxLineLength = 300;
    static constexpr size_t RememberLimit = 4096;

    // A warning caused by the running script call; ignored outside script calls and on other threads.
    void Warn(const std::string& text);
    // The same for a warning that the log has had already, in the words of the log; authorText, when given,
    // says it in plainer words for the author.
    void WarnOfLog(const std::string& logText, const std::string& authorText);
    // A warning about a place of the script that is known without a running call (a line of the Textures
    // section). In strict mode it throws EStrictWarning with the place and the text.
    void WarnAt(const std::string& place, const std::string& text);

    // The number of distinct warnings so far, printed or written to the log only.
    size_t Count() const;
    // "brim: N warnings; the log is LOG" when there were any, or "brim: N warnings (M of them only in the
    // log); the log is LOG".
    std::string Summary(const std::string& logFile) const;

    // Where the lines go; standard error unless a test collects them.
    std::function<void(const std::string& line)> Print;
    // Where the warnings past the print limit go that the log lacks.
    std::function<void(const std::string& line)> Log;

private:
    void WarnHere(const std::string& text, bool inLog);
    void Emit(std::string line, bool inLog);
    void PrintLine(const std::string& line);

    mutable std::mutex FMutex;
    std::unordered_set<size_t> FRemembered;
    size_t FPrinted = 0;
    size_t FLogOnly = 0;
    std::thread::id FMainThread = std::this_thread::get_id();
};

// The process's author warnings.
extern TAuthorWarnings AuthorWarnings;
