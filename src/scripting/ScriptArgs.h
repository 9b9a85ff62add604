#pragma once

#include <cmath>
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

// Rounded to the nearest integer (halves to even), of which the low 32 bits are kept, as a rounded integer
// stored in 32 bits; the fallback for NaN and infinities.
inline uint32_t RoundedLowBits(double value, uint32_t fallback) {
    // Adding and taking away 1.5 × 2^52 rounds to an integer in the current rounding mode (halves to even):
    // exact for every magnitude below 2^51, and no library call.
    constexpr double Shift = 6755399441055744.0;
    if (std::fabs(value) < 2251799813685248.0) return uint32_t(int64_t((value + Shift) - Shift));
    if (!std::isfinite(value)) return fallback;
    double wrapped = std::fmod(std::nearbyint(value), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return uint32_t(wrapped);
}

// The value at stack index i (an argument, or a table value at -1) as an integer: rounded to the nearest,
// halves to even, of which the low 32 bits are kept, with either runtime (the runtimes' own conversions
// truncate); 0 for a missing or non-numeric value, NaN and infinities.
inline int32_t ArgInteger(lua_State* L, int i) {
    const double number = LuaApi.lua_tonumber(L, i);
    if (number == 0) [[unlikely]]
        WarnUnlessNumber(L, i);
    return static_cast<int32_t>(RoundedLowBits(number, 0));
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
