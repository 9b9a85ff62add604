/*
 * Turns the script's mistakes into warnings for the author. WarnHere, used by Warn and WarnOfLog,
 * and WarnAt, which needs no running call, build the line and throw it in strict mode. Otherwise
 * they pass it to Emit. Emit cuts the line, drops repeats by hash, prints until PrintLimit, and
 * after that hands lines to Log. The set and the counters are guarded by FMutex, and printing
 * happens outside the lock.
 */
#include "foundation/AuthorWarnings.h"

#include <cstdio>

// FMainThread records the thread that constructs this object, and only that thread's warnings are
// kept by WarnHere.
TAuthorWarnings AuthorWarnings;

void TAuthorWarnings::Warn(const std::string& text) {
    WarnHere(text, false);
}

void TAuthorWarnings::WarnOfLog(const std::string& logText, const std::string& authorText) {
    WarnHere(authorText.empty() ? logText : authorText, true);
}

void TAuthorWarnings::WarnHere(const std::string& text, bool inLog) {
    // A warning is dropped unless Locate is set and the calling thread is the one that constructed
    // this object.
    if (std::this_thread::get_id() != FMainThread || !Locate) return;
    std::string place = Locate();
    if (place.empty()) return;
    // The strict exception carries no place.
    if (Strict) throw EStrictWarning("warning: " + text);
    Emit(place + ": warning: " + text, inLog);
}

void TAuthorWarnings::WarnAt(const std::string& place, const std::string& text) {
    if (Strict) throw EStrictWarning(place + ": warning: " + text);
    Emit(place + ": warning: " + text, false);
}

void TAuthorWarnings::Emit(std::string line, bool inLog) {
    if (line.size() > MaxLineLength) {
        const size_t length = line.size();
        size_t end = MaxLineLength;
        // The cut backs up over UTF-8 continuation bytes (10xxxxxx) so that no character is split;
        // the byte at end is excluded.
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            --end;
        line = line.substr(0, end) + "... (cut from " + std::to_string(length) + " bytes)";
    }
    bool print = false, lastPrinted = false;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // When the set is full it is emptied at once, so any earlier line may print again.
        if (FRemembered.size() >= RememberLimit) FRemembered.clear();
        // Lines are remembered by hash only, so a line whose hash is already in the set is dropped
        // and not counted.
        if (!FRemembered.insert(std::hash<std::string>{}(line)).second) return;
        print = FPrinted < PrintLimit;
        if (print) {
            // lastPrinted is true only for the PrintLimit-th printed line, the 50th.
            lastPrinted = ++FPrinted == PrintLimit;
        } else {
            ++FLogOnly;
        }
    }
    if (!print) {
        // Lines the log already has are not written to it again, but they still count in FLogOnly.
        if (!inLog && Log) Log(line);
        return;
    }
    PrintLine(line);
    if (lastPrinted)
        PrintLine("brim: " + std::to_string(PrintLimit) +
                  " warnings so far: the next ones go to the log only, and the last line counts them");
}

void TAuthorWarnings::PrintLine(const std::string& line) {
    if (Print) {
        Print(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
        // Flushing makes each line appear at once.
        std::fflush(stderr);
    }
}

size_t TAuthorWarnings::Count() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FPrinted + FLogOnly;
}

std::string TAuthorWarnings::Summary(const std::string& logFile) const {
    size_t count = 0, logOnly = 0;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        count = FPrinted + FLogOnly;
        logOnly = FLogOnly;
    }
    // An empty string when there were no warnings.
    if (count == 0) return {};
    return "brim: " + std::to_string(count) + (count == 1 ? " warning" : " warnings") +
           (logOnly > 0 ? " (" + std::to_string(logOnly) + " of them only in the log)" : std::string()) +
           "; the log is " + logFile;
}
