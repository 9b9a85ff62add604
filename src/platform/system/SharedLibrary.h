#pragma once

#include <string>

// Loading a shared library at run time and looking up its exported names.
namespace platform {

struct TSharedLibraryOpen {
    void* Handle = nullptr;
    // True when no file of that name was found, as opposed to a file that the loader refused.
    bool NotFound = false;
    // The loader's reason when Handle is null.
    std::string Error;
};

// The name the Lua 5.1 runtime library has on this system, bound when nothing names another: the soname
// "liblua5.1.so.0" on Linux, "Lua5.1.dll" (beside the program) on Windows.
extern const char* const DefaultScriptRuntimeName;

// A file name with a "/" is opened as that path; a bare name is searched for the way the system loader
// searches for a library by its soname.
TSharedLibraryOpen OpenSharedLibrary(const std::string& file);
// The address of an exported name, or null when the library does not export it.
void* FindSharedLibrarySymbol(void* handle, const char* name);
void CloseSharedLibrary(void* handle);

} // namespace platform
