#include "platform/files/FolderLock.h"

#include <cstdio>
#include <utility>

#include <windows.h>

#include "platform/files/FileSystem.h"
#include "platform/system/WindowsErrors.h"
#include "platform/system/WindowsText.h"

namespace platform {

namespace {

[[noreturn]] void ThrowFolderError(const std::string& what, const std::string& folder, DWORD error) {
    throw EFileError(ErrnoOfWindowsError(error), what + " \"" + folder + "\"");
}

// The name of the folder's mutex: its volume and file index, so that every path that reaches the folder (in
// any letter case, through a link) names the same mutex.
std::wstring MutexName(const std::string& folder) {
    HANDLE handle = CreateFileW(Wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowFolderError("Cannot open the folder", folder, GetLastError());
    BY_HANDLE_FILE_INFORMATION information{};
    bool known = GetFileInformationByHandle(handle, &information);
    DWORD error = GetLastError();
    CloseHandle(handle);
    if (!known) ThrowFolderError("Cannot open the folder", folder, error);
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ThrowFolderError("Cannot open the folder", folder, ERROR_DIRECTORY);
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"Local\\brim-folder-%08lx-%08lx%08lx",
                  static_cast<unsigned long>(information.dwVolumeSerialNumber),
                  static_cast<unsigned long>(information.nFileIndexHigh),
                  static_cast<unsigned long>(information.nFileIndexLow));
    return name;
}

} // namespace

void FolderLock::Release() {
    if (Descriptor != -1) CloseHandle(reinterpret_cast<HANDLE>(Descriptor));
    Descriptor = -1;
    Held.clear();
}

bool FolderLock::Take(const std::string& folder) {
    std::string resolved = ResolvePath(folder);
    // The mutex exists while any lock of the folder, in this process or another, holds a handle to it; the
    // creation that finds it existing is the one that lost.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(resolved).c_str());
    if (!mutex) ThrowFolderError("Cannot lock the folder", resolved, GetLastError());
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    Release();
    Held = folder;
    Descriptor = reinterpret_cast<std::intptr_t>(mutex);
    return true;
}

} // namespace platform
