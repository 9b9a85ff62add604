#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr uint32_t ExtendedVersionRecordSize = 156;
constexpr uint32_t PlainVersionRecordSize = 148;

// The fields of the Windows version record that name the system. Size tells which record the system gave:
// the extended one (with suite mask and product type) or the plain one (those two fields unset).
struct TOSVersionRecord {
    uint32_t Size = ExtendedVersionRecordSize;
    uint32_t MajorVersion = 0;
    uint32_t MinorVersion = 0;
    uint32_t BuildNumber = 0;
    uint32_t PlatformId = 0;
    std::string ServicePack; // "Service Pack 2", or empty
    uint16_t SuiteMask = 0;
    uint8_t ProductType = 0;
};

} // namespace platform
