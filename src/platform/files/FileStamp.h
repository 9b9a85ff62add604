#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// What tells one version of a file from another without reading it.
struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    // Last modification, in nanoseconds since 1970.
    int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file now; a missing or unreadable entry has the stamp of a missing file.
FileStamp StampOfFile(std::string_view path);

} // namespace platform
