/*
 * Implements the folder lock on Linux as an exclusive, non-blocking flock on the opened folder,
 * closed on release.
 */
#include "platform/files/FolderLock.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files/FileSystem.h"

namespace platform {

void FolderLock::Release() {
    if (Descriptor >= 0) ::close(static_cast<int>(Descriptor));
    Descriptor = -1;
    Held.clear();
}

bool FolderLock::Take(const std::string& folder) {
    std::string resolved = ResolvePath(folder);
    int descriptor = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) throw EFileError(errno, "Cannot open the folder \"" + resolved + "\"");
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) return false;
        throw EFileError(error, "Cannot lock the folder \"" + resolved + "\"");
    }
    // An earlier lock is dropped only after the new one succeeds, so a failed Take keeps it.
    Release();
    Held = folder;
    Descriptor = descriptor;
    return true;
}

} // namespace platform
