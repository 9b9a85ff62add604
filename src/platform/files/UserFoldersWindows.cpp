#include "platform/files/UserFolders.h"

#include <algorithm>

#include <shlobj.h>
#include <windows.h>

#include "platform/files/FileSystem.h"
#include "platform/system/WindowsText.h"

namespace platform {

namespace {

// A known folder of the user, with "/" separators; empty when the shell does not know it.
std::string KnownFolder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = ResolvePath(Narrow(path));
    CoTaskMemFree(path);
    return folder;
}

} // namespace

std::string AppDataFolder() {
    // The variable as the player's environment sets it, read as UTF-16 so that any user name works.
    std::wstring variable(32767, L'\0');
    DWORD length = GetEnvironmentVariableW(L"APPDATA", variable.data(), static_cast<DWORD>(variable.size()));
    if (length > 0 && length < variable.size()) {
        variable.resize(std::min<DWORD>(length, 255));
        return Narrow(variable);
    }
    return KnownFolder(FOLDERID_RoamingAppData);
}

void ProvideAppDataVariable() {
    if (GetEnvironmentVariableW(L"APPDATA", nullptr, 0) > 0) return;
    std::wstring folder = Wide(KnownFolder(FOLDERID_RoamingAppData));
    // In the system's own spelling, with back slashes, as the variable holds it when Windows sets it.
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    // The C library keeps its own copy of the environment, which os.getenv reads; this sets both.
    if (!folder.empty()) _wputenv_s(L"APPDATA", folder.c_str());
}

std::string DocumentsFolder() {
    return KnownFolder(FOLDERID_Documents);
}

} // namespace platform
