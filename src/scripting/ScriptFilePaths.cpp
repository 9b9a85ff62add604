#include "scripting/ScriptFilePaths.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/files/FileSystem.h"

// The functions below are called by the runtime and call back into it; its errors may unwind through them
// (by longjmp in Lua 5.1). So no C++ object with a destructor is alive across a call that can raise one:
// paths are matched in helpers that return before the runtime is called again.

namespace {

// How a replaced function treats its path argument (its second upvalue).
enum TPathUse : int {
    // Reading or removing: the path as written first, matched only when that fails. The function reports a
    // failure by a nil first result.
    TryAsWritten,
    // The same for a function that raises its failure (io.lines, io.input).
    TryAsWrittenRaising,
    // Writing: matched before the call, so that a new file goes into the existing folder.
    MatchFirst,
    // io.open: by its mode argument.
    ByOpenMode,
};

// The path at the index replaced by the path as it exists on disk; false when that is the path as written
// (or cannot be found out).
bool MatchPathAt(lua_State* L, int index) {
    size_t length = 0;
    const char* text = LuaApi.lua_tolstring(L, index, &length);
    const std::string_view written(text, length);
    if (written.find('\0') != std::string_view::npos) return false;
    bool changed = false;
    try {
        const std::string matched = platform::ResolvePath(written);
        if (matched != written) {
            LuaApi.lua_pushlstring(L, matched.data(), matched.size());
            changed = true;
        }
    } catch (...) {
        return false;
    }
    if (changed) LuaApi.lua_replace(L, index);
    return changed;
}

bool HasBackslash(lua_State* L, int index) {
    size_t length = 0;
    const char* text = LuaApi.lua_tolstring(L, index, &length);
    return std::memchr(text, '\\', length) != nullptr;
}

bool OpensForWriting(lua_State* L) {
    if (LuaApi.lua_type(L, 2) != LUA_TSTRING) return false;
    return std::strpbrk(lua_tostring(L, 2), "wa+") != nullptr;
}

// The runtime's own function (first upvalue) called with the n arguments on the stack; its results replace
// them.
int CallOriginal(lua_State* L, int n) {
    LuaApi.lua_pushvalue(L, lua_upvalueindex(1));
    LuaApi.lua_insert(L, 1);
    LuaApi.lua_call(L, n, LUA_MULTRET);
    return LuaApi.lua_gettop(L);
}

// A function whose first argument is a path. A failure of the runtime's function is a nil first result or a
// raised error; either is what the script gets when the matched path is the path as written.
int WithMatchedPath(lua_State* L) {
    const int n = LuaApi.lua_gettop(L);
    if (n < 1 || LuaApi.lua_type(L, 1) != LUA_TSTRING) return CallOriginal(L, n);
    const auto use = static_cast<TPathUse>(LuaApi.lua_tointeger(L, lua_upvalueindex(2)));
    if (HasBackslash(L, 1) || use == MatchFirst || (use == ByOpenMode && OpensForWriting(L))) {
        MatchPathAt(L, 1);
        return CallOriginal(L, n);
    }
    LuaApi.lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 1; i <= n; ++i)
        LuaApi.lua_pushvalue(L, i);
    // Only a function that raises its failure needs the cost of a protected call.
    int status = 0;
    if (use == TryAsWrittenRaising)
        status = LuaApi.lua_pcall(L, n, LUA_MULTRET, 0);
    else
        LuaApi.lua_call(L, n, LUA_MULTRET);
    if (status == 0 && LuaApi.lua_type(L, n + 1) != LUA_TNIL) return LuaApi.lua_gettop(L) - n;
    if (!MatchPathAt(L, 1)) {
        if (status != 0) LuaApi.lua_error(L);
        return LuaApi.lua_gettop(L) - n;
    }
    LuaApi.lua_settop(L, n);
    return CallOriginal(L, n);
}

// os.rename: the new name is matched first, as a file about to be written; the old one as a path to read.
int RenameWithMatchedPaths(lua_State* L) {
    if (LuaApi.lua_gettop(L) >= 2 && LuaApi.lua_type(L, 2) == LUA_TSTRING) MatchPathAt(L, 2);
    return WithMatchedPath(L);
}

// dofile as the runtime has it, over the replaced loadfile (first upvalue): load the file, raise the load
// failure, run the chunk and give its results.
int DoFileWithMatchedPath(lua_State* L) {
    LuaApi.lua_settop(L, 1);
    LuaApi.lua_pushvalue(L, lua_upvalueindex(1));
    LuaApi.lua_pushvalue(L, 1);
    LuaApi.lua_call(L, 1, 2);
    if (LuaApi.lua_type(L, 2) == LUA_TNIL) LuaApi.lua_error(L);
    LuaApi.lua_settop(L, 2);
    LuaApi.lua_call(L, 0, LUA_MULTRET);
    return LuaApi.lua_gettop(L) - 1;
}

// Pushes the first file that a template of the search path names for the module once matched, when it is
// not the file as written (which the runtime's own search has tried); false when there is none.
bool PushMatchedModuleFile(lua_State* L, std::string_view searchPath, std::string_view module) {
    std::string found;
    try {
        std::string name(module);
        for (char& c : name)
            if (c == '.') c = '/';
        size_t at = 0;
        while (at <= searchPath.size() && found.empty()) {
            size_t end = searchPath.find(';', at);
            if (end == std::string_view::npos) end = searchPath.size();
            std::string file(searchPath.substr(at, end - at));
            at = end + 1;
            if (file.empty()) continue;
            for (size_t mark = file.find('?'); mark != std::string::npos; mark = file.find('?', mark + name.size()))
                file.replace(mark, 1, name);
            std::string matched = platform::ResolvePath(file);
            if (matched != file && platform::FileExists(matched)) found = std::move(matched);
        }
    } catch (...) {
        return false;
    }
    if (found.empty()) return false;
    LuaApi.lua_pushlstring(L, found.data(), found.size());
    return true;
}

// require's Lua file searcher: the runtime's own (first upvalue), then the matched search.
int SearchModuleWithMatchedPath(lua_State* L) {
    LuaApi.lua_settop(L, 1);
    LuaApi.lua_pushvalue(L, lua_upvalueindex(1));
    LuaApi.lua_pushvalue(L, 1);
    LuaApi.lua_call(L, 1, 1);
    if (LuaApi.lua_type(L, 2) != LUA_TSTRING || LuaApi.lua_type(L, 1) != LUA_TSTRING) return 1;
    lua_getglobal(L, "package");
    if (LuaApi.lua_type(L, 3) != LUA_TTABLE) {
        LuaApi.lua_settop(L, 2);
        return 1;
    }
    LuaApi.lua_getfield(L, 3, "path");
    if (LuaApi.lua_type(L, 4) != LUA_TSTRING) {
        LuaApi.lua_settop(L, 2);
        return 1;
    }
    size_t pathLength = 0, moduleLength = 0;
    const char* searchPath = LuaApi.lua_tolstring(L, 4, &pathLength);
    const char* module = LuaApi.lua_tolstring(L, 1, &moduleLength);
    if (!PushMatchedModuleFile(L, {searchPath, pathLength}, {module, moduleLength})) {
        LuaApi.lua_settop(L, 2);
        return 1;
    }
    const char* file = lua_tostring(L, 5);
    if (LuaApi.luaL_loadfile(L, file) != 0)
        LuaApi.luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", module, file, lua_tostring(L, -1));
    return 1;
}

// Replaces the field of the table at the top of the stack by the wrapper with the field's function as first
// upvalue and the path use as second; a field that is no function stays.
void Replace(lua_State* L, const char* field, lua_CFunction wrapper, TPathUse use) {
    LuaApi.lua_getfield(L, -1, field);
    if (LuaApi.lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return;
    }
    LuaApi.lua_pushinteger(L, use);
    LuaApi.lua_pushcclosure(L, wrapper, 2);
    LuaApi.lua_setfield(L, -2, field);
}

void ReplaceInLibrary(lua_State* L, const char* library, const char* field, lua_CFunction wrapper,
                      TPathUse use) {
    lua_getglobal(L, library);
    if (LuaApi.lua_type(L, -1) == LUA_TTABLE) Replace(L, field, wrapper, use);
    lua_pop(L, 1);
}

} // namespace

void MapScriptFilePaths(lua_State* L) {
    const int top = LuaApi.lua_gettop(L);
    ReplaceInLibrary(L, "io", "open", WithMatchedPath, ByOpenMode);
    ReplaceInLibrary(L, "io", "lines", WithMatchedPath, TryAsWrittenRaising);
    ReplaceInLibrary(L, "io", "input", WithMatchedPath, TryAsWrittenRaising);
    ReplaceInLibrary(L, "io", "output", WithMatchedPath, MatchFirst);
    ReplaceInLibrary(L, "os", "remove", WithMatchedPath, TryAsWritten);
    ReplaceInLibrary(L, "os", "rename", RenameWithMatchedPaths, TryAsWritten);

    LuaApi.lua_pushvalue(L, LUA_GLOBALSINDEX);
    Replace(L, "loadfile", WithMatchedPath, TryAsWritten);
    LuaApi.lua_getfield(L, -1, "loadfile");
    LuaApi.lua_pushcclosure(L, DoFileWithMatchedPath, 1);
    LuaApi.lua_setfield(L, -2, "dofile");
    lua_pop(L, 1);

    lua_getglobal(L, "package");
    if (LuaApi.lua_type(L, -1) == LUA_TTABLE) {
        LuaApi.lua_getfield(L, -1, "loaders");
        if (LuaApi.lua_type(L, -1) == LUA_TTABLE) {
            LuaApi.lua_rawgeti(L, -1, 2);
            if (LuaApi.lua_type(L, -1) == LUA_TFUNCTION) {
                LuaApi.lua_pushcclosure(L, SearchModuleWithMatchedPath, 1);
                LuaApi.lua_rawseti(L, -2, 2);
            } else {
                lua_pop(L, 1);
            }
        }
    }
    LuaApi.lua_settop(L, top);
}
