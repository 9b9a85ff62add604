/*
 * Builds a file stamp from stat of the resolved path, joining the modification time's seconds and
 * nanoseconds into one count.
 */
#include "platform/files/FileStamp.h"

#include "platform/files/FileSystem.h"

#include <sys/stat.h>

namespace platform {

FileStamp StampOfFile(std::string_view path) {
    struct stat info {};
    if (::stat(ResolvePath(path).c_str(), &info) != 0) return {};
    return {true, uint64_t(info.st_size),
            int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace platform
