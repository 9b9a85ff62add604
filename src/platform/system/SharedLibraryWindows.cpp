#include "platform/system/SharedLibrary.h"

#include <algorithm>

#include <windows.h>

#include "platform/system/WindowsErrors.h"
#include "platform/system/WindowsText.h"

namespace platform {

const char* const DefaultScriptRuntimeName = "Lua5.1.dll";

TSharedLibraryOpen OpenSharedLibrary(const std::string& file) {
    TSharedLibraryOpen result;
    // The loader takes only "\" as the separator of a path.
    std::wstring name = Wide(file);
    std::replace(name.begin(), name.end(), L'/', L'\\');
    bool isPath = name.find(L'\\') != std::wstring::npos;
    if (isPath && GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
        result.NotFound = true;
        result.Error = file + ": no such file";
        return result;
    }
    // The folder of a library loaded by path is searched for the libraries it needs itself; the loader
    // takes that only from a full path.
    DWORD flags = 0;
    if (isPath) {
        std::wstring full(MAX_PATH, L'\0');
        DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length > full.size()) {
            full.resize(length);
            length = GetFullPathNameW(name.c_str(), length, full.data(), nullptr);
        }
        if (length > 0 && length < full.size()) {
            full.resize(length);
            name = full;
            flags = LOAD_WITH_ALTERED_SEARCH_PATH;
        }
    }
    result.Handle = LoadLibraryExW(name.c_str(), nullptr, flags);
    if (!result.Handle) {
        DWORD error = GetLastError();
        result.Error = file + ": " + WindowsErrorText(error);
        // A library found by path whose own dependencies are missing fails the same way; it was found.
        result.NotFound = !isPath && error == ERROR_MOD_NOT_FOUND;
    }
    return result;
}

void* FindSharedLibrarySymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void CloseSharedLibrary(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

} // namespace platform
