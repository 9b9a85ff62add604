#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scripting/LuaLib.h"

// Reading the arguments of a script function and pushing its results. Arguments are read by position (from
// 1); a missing argument reads as the empty text, 0 or false.
namespace script {

inline int ArgCount(lua_State* L) {
    return LuaApi.lua_gettop(L);
}

// The argument as bytes up to its first zero byte, in place, valid while the argument stays on the stack: a
// number reads as its Lua text form; nil, a boolean, a table or a missing argument reads as the empty text.
inline std::string_view ArgTextView(lua_State* L, int i) {
    const char* text = lua_tostring(L, i);
    return text ? std::string_view(text) : std::string_view();
}

// The same bytes as a text of its own.
inline std::string ArgText(lua_State* L, int i) {
    return std::string(ArgTextView(L, i));
}

// Warns the game's author when argument i, read as 0, is given and is neither nil nor a number.
void WarnUnlessNumber(lua_State* L, int i);

// 0 for a missing or non-numeric argument.
inline double ArgNumber(lua_State* L, int i) {
    const double value = LuaApi.lua_tonumber(L, i);
    if (value == 0) [[unlikely]]
        WarnUnlessNumber(L, i);
    return value;
}

// The runtime's number-to-integer conversion, kept to 32 bits; 0 for a missing or non-numeric argument.
inline int32_t ArgInteger(lua_State* L, int i) {
    const auto value = static_cast<int32_t>(LuaApi.lua_tointeger(L, i));
    if (value == 0) [[unlikely]]
        WarnUnlessNumber(L, i);
    return value;
}

// The name the running published function was called by, for messages ("a function" when it is not known).
std::string CalledName(lua_State* L);

// False for a missing argument, nil and false; true for every other value.
inline bool ArgBoolean(lua_State* L, int i) {
    return LuaApi.lua_toboolean(L, i) != 0;
}

// Removes every argument, before the results are pushed.
inline void DropArgs(lua_State* L) {
    LuaApi.lua_settop(L, 0);
}

// The text is pushed up to its first zero byte, as the scripts have always received it.
inline void PushText(lua_State* L, const std::string& text) {
    LuaApi.lua_pushstring(L, text.c_str());
}
inline void PushNumber(lua_State* L, double value) {
    LuaApi.lua_pushnumber(L, value);
}
inline void PushInteger(lua_State* L, int64_t value) {
    LuaApi.lua_pushinteger(L, static_cast<lua_Integer>(value));
}
inline void PushBoolean(lua_State* L, bool value) {
    LuaApi.lua_pushboolean(L, value ? 1 : 0);
}

} // namespace script
