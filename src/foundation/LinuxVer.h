#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Naming of a Linux system for the log header, in the shape of the Windows name, whose build is a decimal
// number that log readers parse: "Debian GNU/Linux 12 (bookworm) (Build 60100)".

// The PRETTY_NAME value of an os-release text with its quotes removed; none when the text has no such line or
// its value is empty.
std::optional<std::string> OSReleasePrettyName(std::string_view osRelease);

// The kernel's version as one decimal number: major * 10000 + minor * 100 + patch, read from the leading
// numbers of its release text ("6.18.44-fc-v1607" gives 61844); a missing part counts 0.
uint64_t KernelBuildNumber(std::string_view kernelRelease);

// The distribution's pretty name from an os-release text, or the kernel's system name when there is no such
// text or it names nothing, followed by " (Build " + KernelBuildNumber + ")".
std::string LinuxOSText(const std::optional<std::string>& osRelease, std::string_view systemName,
                        std::string_view kernelRelease);

// The running system's text: the distribution's pretty name from /etc/os-release (or /usr/lib/os-release),
// the kernel's system name when neither names it; empty when the kernel cannot be queried.
std::string LinuxOSName();
