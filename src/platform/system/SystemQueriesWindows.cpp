#include "platform/system/SystemQueries.h"

#include <vector>

#include <windows.h>

#include "platform/files/FileSystem.h"
#include "platform/system/WindowsText.h"

namespace platform {

std::optional<uint64_t> TotalPhysicalMemory() {
    // The extended status: the plain one stops counting at 4 GB.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    return status.ullTotalPhys;
}

std::optional<uint64_t> TotalFreeDiskBytes(std::string_view path) {
    // The volume the path lies on: its drive (C:\), its share (\\server\share\) or the folder it is mounted
    // at.
    std::wstring wide = Wide(ResolvePath(path));
    std::vector<wchar_t> volume(wide.size() + MAX_PATH + 1);
    if (!GetVolumePathNameW(wide.c_str(), volume.data(), static_cast<DWORD>(volume.size())))
        return std::nullopt;
    ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
    if (!GetDiskFreeSpaceExW(volume.data(), &freeToCaller, &total, &totalFree)) return std::nullopt;
    return totalFree.QuadPart;
}

std::optional<TKernelIdentity> KernelIdentity() {
    return std::nullopt;
}

std::optional<TWindowsVersion> WindowsVersion() {
    // RtlGetVersion reports the real version; GetVersionEx reports 6.2 to programs without a manifest that
    // names the later systems.
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFunction>(
                                     reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                               : nullptr;
    if (!rtlGetVersion) return std::nullopt;
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (rtlGetVersion(&info) != 0) return std::nullopt;
    TWindowsVersion version;
    version.Record.Size = ExtendedVersionRecordSize;
    version.Record.MajorVersion = info.dwMajorVersion;
    version.Record.MinorVersion = info.dwMinorVersion;
    version.Record.BuildNumber = info.dwBuildNumber;
    version.Record.PlatformId = info.dwPlatformId;
    version.Record.ServicePack = Narrow(info.szCSDVersion);
    version.Record.SuiteMask = info.wSuiteMask;
    version.Record.ProductType = info.wProductType;
    HKEY hotfix = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009",
                      0, KEY_QUERY_VALUE, &hotfix) == ERROR_SUCCESS) {
        version.HotfixQ246009Present = true;
        RegCloseKey(hotfix);
    }
    return version;
}

} // namespace platform
