#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace persist {

// The MD5 digest (RFC 1321) of the bytes as 32 lower-case hexadecimal digits.
std::string GetMD5(std::string_view bytes);

// The machine's identifier: the MD5 of the volume number as 8 upper-case hexadecimal digits followed directly
// by the computer's name cut to 15 characters.
std::string DeviceID(uint32_t volumeNumber, std::string_view computerName);

} // namespace persist
