/*
 * Produces the author warning for an argument that reads as 0 without being a number, naming the
 * running function (from the runtime's debug info at stack level 0), the position and the value's
 * type.
 */
#include "scripting/ScriptArgs.h"

#include "foundation/AuthorWarnings.h"
#include "foundation/QuotedValue.h"

namespace script {

std::string CalledName(lua_State* L) {
    lua_Debug level{};
    if (!LuaApi.lua_getstack(L, 0, &level)) return "a function";
    LuaApi.lua_getinfo(L, "n", &level);
    return level.name ? level.name : "a function";
}

void WarnUnlessNumber(lua_State* L, int i) {
    const int type = LuaApi.lua_type(L, i);
    // A numeric string such as "0" passes lua_isnumber, so it never warns.
    if (type == LUA_TNONE || type == LUA_TNIL || LuaApi.lua_isnumber(L, i)) return;
    std::string got = LuaApi.lua_typename(L, type);
    if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = LuaApi.lua_tolstring(L, i, &length);
        got += " " + QuotedValue(std::string_view(text, length));
    }
    AuthorWarnings.Warn(CalledName(L) + ": argument " + std::to_string(i) + " is " + got +
                        ", not a number: it reads as 0");
}

} // namespace script
