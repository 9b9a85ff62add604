#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/OSVersionRecord.h"

// The operating system's figures shown in the log header: memory, disk space and the kernel's identity.
namespace platform {

// Total physical memory in bytes; none when the system does not tell.
std::optional<uint64_t> TotalPhysicalMemory();

// Free bytes of the file system holding the path, counting the blocks kept for the superuser as free too;
// none when the file system cannot be queried.
std::optional<uint64_t> TotalFreeDiskBytes(std::string_view path);

struct TKernelIdentity {
    std::string SystemName; // "Linux"
    std::string Release;    // "6.1.0-18-amd64"
};

// The running kernel's name and release; none when they cannot be read, and on Windows.
std::optional<TKernelIdentity> KernelIdentity();

struct TWindowsVersion {
    TOSVersionRecord Record;
    // The registry key "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Hotfix\Q246009" opens.
    bool HotfixQ246009Present = false;
};

// The running Windows' own version record (the real version, not the one shown to programs that do not
// declare themselves made for it); none on other systems and when it cannot be queried.
std::optional<TWindowsVersion> WindowsVersion();

} // namespace platform
