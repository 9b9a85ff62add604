#include "platform/system/MachineIdentity.h"

#include <windows.h>

#include "platform/system/WindowsText.h"

namespace platform {

std::optional<uint32_t> RootVolumeNumber() {
    // The volume of the Windows folder, named by its drive letter.
    wchar_t windowsFolder[MAX_PATH + 1] = {};
    UINT length = GetWindowsDirectoryW(windowsFolder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return std::nullopt;
    const wchar_t root[] = {windowsFolder[0], L':', L'\\', L'\0'};
    DWORD serial = 0;
    if (!GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return std::nullopt;
    return serial;
}

std::optional<std::string> ComputerName() {
    // The NetBIOS name, which the system keeps to 15 characters.
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &length)) return std::nullopt;
    return Narrow(std::wstring_view(name, length));
}

} // namespace platform
