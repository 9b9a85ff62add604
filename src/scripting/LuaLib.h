#pragma once

#include <cstdint>
#include <string>

// Types and constants of the Lua 5.1 interface only: the runtime is never linked. Every call goes through the
// entry table below, filled by BindScriptRuntime from a library loaded at run time (Lua 5.1 or LuaJIT 2.1).
#include <lua5.1/lua.hpp>

// The shorthands are functions over the entry table here, not the header's macros over linked functions.
#undef lua_upvalueindex
#undef lua_pop
#undef lua_newtable
#undef lua_getglobal
#undef lua_tostring
#undef lua_open
#undef luaL_dofile
#undef luaL_dostring

// Every exported name of the runtime, in the order in which they are resolved.
// clang-format off
#define BRIM_SCRIPT_RUNTIME_ENTRIES(X)                                                                       \
    X(lua_newstate) X(lua_close) X(lua_newthread) X(lua_atpanic) X(lua_gettop) X(lua_settop)                 \
    X(lua_pushvalue) X(lua_remove) X(lua_insert) X(lua_replace) X(lua_checkstack) X(lua_xmove)               \
    X(lua_isnumber) X(lua_isstring) X(lua_iscfunction) X(lua_isuserdata) X(lua_type) X(lua_typename)         \
    X(lua_equal) X(lua_rawequal) X(lua_lessthan) X(lua_tonumber) X(lua_tointeger) X(lua_toboolean)           \
    X(lua_tolstring) X(lua_objlen) X(lua_tocfunction) X(lua_touserdata) X(lua_tothread) X(lua_topointer)     \
    X(lua_pushnil) X(lua_pushnumber) X(lua_pushinteger) X(lua_pushlstring) X(lua_pushstring)                 \
    X(lua_pushvfstring) X(lua_pushfstring) X(lua_pushcclosure) X(lua_pushboolean) X(lua_pushlightuserdata)   \
    X(lua_pushthread) X(lua_gettable) X(lua_getfield) X(lua_rawget) X(lua_rawgeti) X(lua_createtable)        \
    X(lua_newuserdata) X(lua_getmetatable) X(lua_getfenv) X(lua_settable) X(lua_setfield) X(lua_rawset)      \
    X(lua_rawseti) X(lua_setmetatable) X(lua_setfenv) X(lua_call) X(lua_pcall) X(lua_cpcall) X(lua_load)     \
    X(lua_dump) X(lua_yield) X(lua_resume) X(lua_status) X(lua_gc) X(lua_error) X(lua_next) X(lua_concat)    \
    X(lua_getallocf) X(lua_setallocf) X(lua_getstack) X(lua_getinfo) X(lua_getlocal) X(lua_setlocal)         \
    X(lua_getupvalue) X(lua_setupvalue) X(lua_sethook) X(lua_gethook) X(lua_gethookmask)                     \
    X(lua_gethookcount) X(luaopen_base) X(luaopen_table) X(luaopen_io) X(luaopen_os) X(luaopen_string)       \
    X(luaopen_math) X(luaopen_debug) X(luaopen_package) X(luaL_openlibs) X(luaL_register)                    \
    X(luaL_getmetafield) X(luaL_callmeta) X(luaL_typerror) X(luaL_argerror) X(luaL_checklstring)             \
    X(luaL_optlstring) X(luaL_checknumber) X(luaL_optnumber) X(luaL_checkinteger) X(luaL_optinteger)         \
    X(luaL_checkstack) X(luaL_checktype) X(luaL_checkany) X(luaL_newmetatable) X(luaL_checkudata)            \
    X(luaL_where) X(luaL_error) X(luaL_checkoption) X(luaL_ref) X(luaL_unref) X(luaL_loadfile)               \
    X(luaL_loadbuffer) X(luaL_loadstring) X(luaL_newstate) X(luaL_gsub) X(luaL_findtable) X(luaL_buffinit)   \
    X(luaL_prepbuffer) X(luaL_addlstring) X(luaL_addstring) X(luaL_addvalue) X(luaL_pushresult)
// clang-format on

// One function pointer per exported name, typed as the Lua 5.1 interface declares it; all null while nothing
// is bound.
struct TScriptRuntimeEntries {
#define BRIM_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
    BRIM_SCRIPT_RUNTIME_ENTRIES(BRIM_DECLARE_ENTRY)
#undef BRIM_DECLARE_ENTRY
};

extern TScriptRuntimeEntries LuaApi;

// The library bound when BindScriptRuntime gets an empty name. A bare name is taken from the current folder
// when a file of that name is there, else from the system's libraries by soname; a name with a "/" is that
// path.
extern std::string ScriptRuntimeFileName;

// Binds the runtime: the handle (non-zero) on success, -1 when no such library file exists, -2 when the
// loader refuses it (ScriptRuntimeLoadError tells why). Throws EScriptError when an entry point is missing;
// the entries resolved before it stay set and the library stays loaded.
std::intptr_t BindScriptRuntime(const std::string& name);
bool ScriptRuntimeBound();
// True when every entry of the table is set, so that a state may be created and used.
bool ScriptRuntimeComplete();
void UnbindScriptRuntime();
// The loader's reason for the last bind that returned -1 or -2.
const std::string& ScriptRuntimeLoadError();
// One exported name; when it is missing, throws EScriptError if required, else returns null.
void* ResolveRuntimeEntry(void* handle, const char* name, bool required);

constexpr int lua_upvalueindex(int i) {
    return LUA_GLOBALSINDEX - i;
}
inline void lua_pop(lua_State* L, int n) {
    LuaApi.lua_settop(L, -n - 1);
}
inline void lua_newtable(lua_State* L) {
    LuaApi.lua_createtable(L, 0, 0);
}
inline void lua_getglobal(lua_State* L, const char* name) {
    LuaApi.lua_getfield(L, LUA_GLOBALSINDEX, name);
}
inline const char* lua_tostring(lua_State* L, int i) {
    return LuaApi.lua_tolstring(L, i, nullptr);
}
inline lua_State* lua_open() {
    return LuaApi.luaL_newstate();
}
inline int luaL_dofile(lua_State* L, const char* file) {
    int status = LuaApi.luaL_loadfile(L, file);
    return status != 0 ? status : LuaApi.lua_pcall(L, 0, LUA_MULTRET, 0);
}
inline int luaL_dostring(lua_State* L, const char* text) {
    int status = LuaApi.luaL_loadstring(L, text);
    return status != 0 ? status : LuaApi.lua_pcall(L, 0, LUA_MULTRET, 0);
}
