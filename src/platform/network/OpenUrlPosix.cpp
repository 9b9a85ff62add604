#include "platform/network/DesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform {

void StartDesktopOpener(const std::string& address) {
    std::string what = address;
    char program[] = "xdg-open";
    char* argv[] = {program, what.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return;
    // The child is reaped when it ends, so it leaves no zombie behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

} // namespace platform
