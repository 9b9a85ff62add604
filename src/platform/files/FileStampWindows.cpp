/*
 * Builds a file stamp from the resolved path's attribute data, joining the two 32-bit halves of
 * the size and of the write time.
 */
#include "platform/files/FileStamp.h"

#include <windows.h>

#include "platform/files/FileSystem.h"
#include "platform/system/WindowsText.h"

namespace platform {

FileStamp StampOfFile(std::string_view path) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(Wide(ResolvePath(path)).c_str(), GetFileExInfoStandard, &info)) return {};
    // File times count 100-nanosecond steps from 1601; the stamp counts nanoseconds from 1970.
    constexpr int64_t StepsFrom1601To1970 = 116444736000000000;
    int64_t steps = (int64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    uint64_t size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Example: a write time of exactly StepsFrom1601To1970 steps gives 0; one step more gives 100
    // nanoseconds.
    return {true, size, (steps - StepsFrom1601To1970) * 100};
}

} // namespace platform
