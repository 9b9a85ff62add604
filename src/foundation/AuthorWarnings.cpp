#include "foundation/AuthorWarnings.h"

#include <cstdio>

TAuthorWarnings AuthorWarnings;

void TAuthorWarnings::Warn(const std::string& text) {
    if (std::this_thread::get_id() != FMainThread || !Locate) return;
    std::string place = Locate();
    if (place.empty()) return;
    if (Strict) throw EStrictWarning("warning: " + text);
    Emit(place + ": warning: " + text);
}

void TAuthorWarnings::WarnAt(const std::string& place, const std::string& text) {
    if (Strict) throw EStrictWarning(place + ": warning: " + text);
    Emit(place + ": warning: " + text);
}

void TAuthorWarnings::Emit(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (!FPrinted.insert(line).second) return;
    }
    if (Print) {
        Print(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
}

size_t TAuthorWarnings::Count() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FPrinted.size();
}

std::string TAuthorWarnings::Summary(const std::string& logFile) const {
    size_t count = Count();
    if (count == 0) return {};
    return "brim: " + std::to_string(count) + (count == 1 ? " warning" : " warnings") + "; the log is " +
           logFile;
}
