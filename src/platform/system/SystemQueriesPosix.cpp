/*
 * Answers the log header's system queries with sysinfo, statvfs and uname. The Windows version is
 * always none here.
 */
#include "platform/system/SystemQueries.h"

#include "platform/files/FileSystem.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace platform {

std::optional<uint64_t> TotalPhysicalMemory() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return std::nullopt;
    // totalram counts in units of mem_unit bytes. Widening it before the multiply keeps the
    // product from overflowing.
    return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

std::optional<uint64_t> TotalFreeDiskBytes(std::string_view path) {
    struct statvfs info {};
    if (::statvfs(ResolvePath(path).c_str(), &info) != 0) return std::nullopt;
    // f_bfree includes the superuser's reserved blocks, and f_frsize is the size those blocks are
    // counted in.
    return static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
}

std::optional<TKernelIdentity> KernelIdentity() {
    struct utsname names {};
    if (::uname(&names) != 0) return std::nullopt;
    return TKernelIdentity{names.sysname, names.release};
}

std::optional<TWindowsVersion> WindowsVersion() {
    return std::nullopt;
}

} // namespace platform
