#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Holds a folder for this process alone until the lock is destroyed (for a save folder: until the process
// ends), so that a second running copy of the program finds it taken. Nothing is written into the folder:
// on Linux the lock is an flock of the folder itself, which the system drops when the process ends, however
// it ends. On Windows a folder handle cannot be held alone without refusing the listing of the folder and
// the renames into it, so the lock is a named mutex of the session named after the folder's identity (its
// volume and file index, the same whatever spelling names it), which the system drops with the process.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes the folder (a path as the file layer takes it); false when another lock holds it, in this
    // process or another. Throws EFileError when the folder cannot be opened.
    bool Take(const std::string& folder);
    // The folder held, as given to Take; empty when none is.
    const std::string& Folder() const { return Held; }

private:
    void Release();

    std::string Held;
    // The open folder on Linux, the mutex's handle on Windows; -1 when none is held.
    std::intptr_t Descriptor = -1;
};

} // namespace platform
