/*
 * Finds the program file and the loaded modules through the Windows module API. Each wide path is
 * converted with Narrow.
 */
#include "platform/system/LoadedLibraries.h"

#include <windows.h>

#include <tlhelp32.h>

#include "platform/system/WindowsText.h"

namespace platform {

namespace {

std::string ModuleFile(HMODULE module) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(module, name.data(), DWORD(name.size()));
        if (length == 0) return {};
        // A length equal to the buffer size means the name was cut off, so the buffer doubles,
        // starting from MAX_PATH, and the call is repeated.
        if (length < name.size()) return Narrow(std::wstring_view(name.data(), length));
        name.resize(name.size() * 2);
    }
}

} // namespace

std::string ProgramFile() {
    return ModuleFile(nullptr);
}

std::vector<std::string> LoadedLibraryFiles() {
    std::vector<std::string> files;
    // Process 0 is the current process; if no snapshot can be taken, the list is empty.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return files;
    MODULEENTRY32W module{};
    module.dwSize = sizeof(module);
    const HMODULE program = GetModuleHandleW(nullptr);
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
        if (module.hModule != program) files.push_back(Narrow(module.szExePath));
    CloseHandle(snapshot);
    return files;
}

std::string SharedLibraryFile(void* handle) {
    return handle ? ModuleFile(static_cast<HMODULE>(handle)) : std::string();
}

} // namespace platform
