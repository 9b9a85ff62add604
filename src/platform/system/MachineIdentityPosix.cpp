/*
 * Reads the root file system's identifier and the host name; each gives none when its call fails.
 */
#include "platform/system/MachineIdentity.h"

#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

std::optional<uint32_t> RootVolumeNumber() {
    struct statvfs info {};
    if (::statvfs("/", &info) != 0) return std::nullopt;
    return static_cast<uint32_t>(info.f_fsid);
}

std::optional<std::string> ComputerName() {
    char name[256] = {};
    // The last byte stays zero, so a truncated name still ends in a terminator.
    if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
    return std::string(name).substr(0, 15);
}

} // namespace platform
