/*
 * Moves ownership of a held folder lock, leaving the source holding nothing, and releases the lock
 * on destruction.
 */
#include "platform/files/FolderLock.h"

#include <utility>

namespace platform {

FolderLock::FolderLock(FolderLock&& other) noexcept
    : Held(std::move(other.Held)), Descriptor(std::exchange(other.Descriptor, -1)) {
    // Clears the moved-from name so Folder() reports none held.
    other.Held.clear();
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        Held = std::move(other.Held);
        other.Held.clear();
        Descriptor = std::exchange(other.Descriptor, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    Release();
}

} // namespace platform
