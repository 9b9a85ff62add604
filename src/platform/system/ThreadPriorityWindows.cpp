/*
 * Lowers the calling thread one step below normal with SetThreadPriority.
 */
#include "platform/system/ThreadPriority.h"

#include <windows.h>

namespace platform {

void LowerCurrentThreadPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace platform
