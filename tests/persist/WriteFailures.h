#pragma once

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Ways to make the writing of a file fail in the middle, as a full disk, a read-only folder or a crash would.

// Runs the action while no file may grow past `limit` bytes: a write beyond it fails (EFBIG), as on a full
// disk.
inline void WithFullDisk(rlim_t limit, const std::function<void()>& action) {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered{limit, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    try {
        action();
    } catch (...) {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        throw;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

// Runs the check in a child process that cannot write into `folder` (made read-only; the child also gives up
// the superuser's rights, which ignore permissions) and gives the child's exit code: the check's result.
inline int InReadOnlyFolder(const char* folder, const std::function<int()>& check) {
    ::chmod(folder, 0555);
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder, 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Starts the action in a child process looping for ever, lets it run for `microseconds` and kills it without
// warning, wherever it is.
inline void KillInTheMiddle(useconds_t microseconds, const std::function<void()>& action) {
    pid_t child = ::fork();
    if (child == 0) {
        for (;;)
            action();
    }
    ::usleep(microseconds);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}
