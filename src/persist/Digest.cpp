/*
 * Builds lower-case MD5 hex digests with the system md5 library and derives the device identifier
 * from one.
 */
#include "persist/Digest.h"

#include <cstdio>

#include <md5.h>

namespace persist {

std::string GetMD5(std::string_view bytes) {
    char hex[MD5_DIGEST_STRING_LENGTH];
    MD5Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), hex);
    return hex;
}

std::string DeviceID(uint32_t volumeNumber, std::string_view computerName) {
    // Nine bytes hold eight hex digits of any 32-bit number plus the terminating null.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", volumeNumber);
    return GetMD5(digits + std::string(computerName.substr(0, 15)));
}

} // namespace persist
