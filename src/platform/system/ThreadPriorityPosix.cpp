#include "platform/system/ThreadPriority.h"

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

void LowerCurrentThreadPriority() {
    // On Linux the nice level belongs to each thread, named by its thread id.
    id_t thread = static_cast<id_t>(::gettid());
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, nice + 1);
}

} // namespace platform
