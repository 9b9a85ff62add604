#include "platform/system/OpenFileLimit.h"

#include <sys/resource.h>

namespace platform {

namespace {

// Files kept free for everything but sounds: a save takes two or three at once, the logs a few, a web
// request one per connection, and a script may hold some of its own.
constexpr uint64_t kFilesKeptFree = 128;

} // namespace

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

uint64_t SoundFileBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    const uint64_t files = limit.rlim_cur;
    return files > 2 * kFilesKeptFree ? files - kFilesKeptFree : files / 2;
}

} // namespace platform
