#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What identifies this computer: its system volume and its name.
namespace platform {

// The low 32 bits of the file-system identifier of the root volume (on Windows the serial number of the
// volume of the Windows folder); none when it cannot be queried.
std::optional<uint32_t> RootVolumeNumber();

// The host name, at most 15 characters; none when it cannot be read.
std::optional<std::string> ComputerName();

} // namespace platform
