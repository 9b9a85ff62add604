/*
 * Defines the two hooks and this program's rename and fsync. These run BeforeRename, or wait while
 * HoldSyncs is set, before calling the C library's own function.
 */
#include "FileCallHooks.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

std::atomic<void (*)(const char*, const char*)> filehooks::BeforeRename{nullptr};
std::atomic<bool> filehooks::HoldSyncs{false};

extern "C" int rename(const char* from, const char* to) noexcept {
    if (auto hook = filehooks::BeforeRename.load()) hook(from, to);
    // RTLD_NEXT finds the next definition after this one, the library's, so the call does not come
    // back here.
    auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

extern "C" int fsync(int fd) {
    while (filehooks::HoldSyncs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
