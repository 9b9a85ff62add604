#include "platform/system/OpenFileLimit.h"

#include <cstdio>

namespace platform {

// Windows sets no limit on the handles of open files; the C library's own table of open streams (what the
// script's io.open uses) starts at 512 and is raised to the most it takes: 8192 for the universal C runtime,
// 2048 for the older msvcrt, which refuses anything larger and keeps 512.
void RaiseOpenFileLimit() {
    if (_setmaxstdio(8192) == -1) _setmaxstdio(2048);
}

uint64_t SoundFileBudget() {
    return UINT64_MAX;
}

} // namespace platform
