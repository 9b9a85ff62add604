/*
 * Loads the Lua runtime library at run time and fills the global table LuaApi with its exported
 * functions, one per name of the entry-list macro. Each bind starts by unbinding, so the handle
 * and the table change together. The loader's error text is kept for the caller. A missing
 * required symbol throws from ResolveRuntimeEntry partway through the list, which
 * ScriptRuntimeComplete then reports as incomplete.
 */
#include "scripting/LuaLib.h"

#include "platform/files/FileSystem.h"
#include "platform/system/SharedLibrary.h"
#include "scripting/ScriptError.h"

TScriptRuntimeEntries LuaApi;
std::string ScriptRuntimeFileName = platform::DefaultScriptRuntimeName;

namespace {

void* LibraryHandle = nullptr;
std::string LoadError;

// A bare name found in the current folder is opened as a path there; the loader itself never looks there.
std::string LibraryPath(const std::string& name) {
    // A name with a slash or backslash is already a path and is passed through unchanged, as is a
    // bare name with no such file here.
    if (name.find_first_of("/\\") != std::string::npos || !platform::FileExists(name)) return name;
    return "./" + platform::ResolvePath(name);
}

} // namespace

std::intptr_t BindScriptRuntime(const std::string& name) {
    // Unbinding first means a failed bind leaves nothing bound, rather than the library that was
    // bound before.
    UnbindScriptRuntime();
    // An empty name reuses the name kept from the last bind; a given name is kept for later binds.
    if (!name.empty()) ScriptRuntimeFileName = name;
    platform::TSharedLibraryOpen opened = platform::OpenSharedLibrary(LibraryPath(ScriptRuntimeFileName));
    if (!opened.Handle) {
        LoadError = opened.Error;
        return opened.NotFound ? -1 : -2;
    }
    LoadError.clear();
    LibraryHandle = opened.Handle;
// Each X(name) expands to one assignment that casts the found symbol to that entry's own
// function-pointer type.
#define BRIM_RESOLVE_ENTRY(name)                                                                             \
    LuaApi.name = reinterpret_cast<decltype(LuaApi.name)>(ResolveRuntimeEntry(LibraryHandle, #name, true));
    BRIM_SCRIPT_RUNTIME_ENTRIES(BRIM_RESOLVE_ENTRY)
#undef BRIM_RESOLVE_ENTRY
    return reinterpret_cast<std::intptr_t>(LibraryHandle);
}

bool ScriptRuntimeBound() {
    return LibraryHandle != nullptr;
}

bool ScriptRuntimeComplete() {
    bool complete = LibraryHandle != nullptr;
#define BRIM_CHECK_ENTRY(name) complete = complete && LuaApi.name != nullptr;
    BRIM_SCRIPT_RUNTIME_ENTRIES(BRIM_CHECK_ENTRY)
#undef BRIM_CHECK_ENTRY
    return complete;
}

void UnbindScriptRuntime() {
    // Every entry is nulled before the library is closed, so no entry is left pointing into
    // unloaded code.
    LuaApi = TScriptRuntimeEntries{};
    if (LibraryHandle) {
        platform::CloseSharedLibrary(LibraryHandle);
        LibraryHandle = nullptr;
    }
}

const std::string& ScriptRuntimeLoadError() {
    return LoadError;
}

void* ResolveRuntimeEntry(void* handle, const char* name, bool required) {
    void* entry = platform::FindSharedLibrarySymbol(handle, name);
    if (!entry && required)
        throw EScriptError("Cannot load method '" + std::string(name) + "' from dynamic library.");
    return entry;
}
