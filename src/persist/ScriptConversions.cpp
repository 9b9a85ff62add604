/*
 * TMainForm handlers called from Lua. Each reads its script arguments, calls DropArgs, and pushes
 * one result from the persist conversions: string protection, MD5, the device identifier, seconds
 * to date parts and back, and UTF-16 code lists. Each handler returns 1, the number of values it
 * leaves for the script. Errors thrown by the conversions, such as EConvertError from the date
 * functions, pass out of the handler unchanged.
 */
#include "persist/DateNumbers.h"
#include "persist/Digest.h"
#include "persist/StringCrypt.h"
#include "persist/Utf16Codes.h"
#include "platform/system/MachineIdentity.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

int TMainForm::CryptStr(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    std::string key1 = script::ArgText(L, 2);
    std::string key2 = script::ArgText(L, 3);
    // The arguments are already copied into strings, so the result does not depend on the dropped
    // stack slots.
    script::DropArgs(L);
    script::PushText(L, persist::CryptStr(text, key1, key2));
    return 1;
}

int TMainForm::DecryptStr(lua_State* L) {
    std::string protectedText = script::ArgText(L, 1);
    std::string key1 = script::ArgText(L, 2);
    std::string key2 = script::ArgText(L, 3);
    script::DropArgs(L);
    script::PushText(L, persist::DecryptStr(protectedText, key1, key2));
    return 1;
}

int TMainForm::GetMD5(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    script::PushText(L, persist::GetMD5(text));
    return 1;
}

int TMainForm::GetDeviceID(lua_State* L) {
    // A machine that hides its volume or its name still gets a stable identifier from what it does tell.
    script::DropArgs(L);
    script::PushText(L, persist::DeviceID(platform::RootVolumeNumber().value_or(0),
                                          platform::ComputerName().value_or("")));
    return 1;
}

int TMainForm::NumberToDate(lua_State* L) {
    std::string seconds = script::ArgText(L, 1);
    script::DropArgs(L);
    script::PushText(L, persist::NumberToDate(seconds));
    return 1;
}

int TMainForm::DateToNumber(lua_State* L) {
    // The parts are year, month, day, hour, minute, second and millisecond, in argument order,
    // each read into 32 bits.
    int32_t parts[7];
    for (int i = 0; i < 7; ++i)
        parts[i] = script::ArgInteger(L, i + 1);
    script::DropArgs(L);
    script::PushNumber(
        L, persist::DateToNumber(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]));
    return 1;
}

int TMainForm::CodesToUTF8(lua_State* L) {
    std::vector<int64_t> codes;
    // Anything but a table holds no codes.
    if (LuaApi.lua_type(L, 1) == LUA_TTABLE) {
        // lua_next needs a nil key to start and leaves the key and the value pushed. Popping only
        // the value keeps the key for the next step. Codes arrive in lua_next's traversal order,
        // not by index.
        LuaApi.lua_pushnil(L);
        while (LuaApi.lua_next(L, 1) != 0) {
            codes.push_back(script::ArgInteger(L, -1));
            lua_pop(L, 1);
        }
    }
    script::DropArgs(L);
    script::PushText(L, persist::CodesToUTF8(codes));
    return 1;
}

int TMainForm::UTF8ToCodes(lua_State* L) {
    std::vector<uint16_t> codes = persist::UTF8ToCodes(script::ArgText(L, 1));
    script::DropArgs(L);
    // The array part is sized for all the codes. Code i goes to index i + 1 so the script sees a
    // 1-based sequence. lua_settable pops each key and value, leaving the table as the single
    // result.
    LuaApi.lua_createtable(L, static_cast<int>(codes.size()), 0);
    for (size_t i = 0; i < codes.size(); ++i) {
        LuaApi.lua_pushinteger(L, static_cast<lua_Integer>(i + 1));
        LuaApi.lua_pushinteger(L, codes[i]);
        LuaApi.lua_settable(L, -3);
    }
    return 1;
}
