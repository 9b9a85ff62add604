#include <cstdint>
#include <vector>

#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "platform/MessageBox.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

namespace {

// The values of a table argument, each read as a UTF-16 code unit, in the order of lua_next; nothing for an
// argument that is not a table.
std::vector<uint16_t> CodeUnits(lua_State* L, int i) {
    std::vector<uint16_t> units;
    if (LuaApi.lua_type(L, i) != LUA_TTABLE) return units;
    LuaApi.lua_pushnil(L);
    while (LuaApi.lua_next(L, i) != 0) {
        units.push_back(static_cast<uint16_t>(LuaApi.lua_tointeger(L, -1)));
        lua_pop(L, 1);
    }
    return units;
}

void AppendUtf8(std::string& text, uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-8 of UTF-16 code units: a surrogate pair becomes one character, a lone surrogate is encoded as it
// stands.
std::string Utf16ToUtf8(const std::vector<uint16_t>& units) {
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t code = units[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        AppendUtf8(text, code);
    }
    return text;
}

} // namespace

int TMainForm::ShowErrorAlert(lua_State* L) {
    std::string message = Utf16ToUtf8(CodeUnits(L, 2));
    std::string retryFunction = script::ArgText(L, 4);
    script::DropArgs(L);
    if (platform::Headless()) LogEngine->LogError("TMainForm.ShowErrorAlert " + message);
    if (!platform::AskRetryOrCancel("Error", message)) {
        LogEngine->LogHint("TMainForm.QuitGame");
        ShutDown(0);
    }
    ScriptHost->RaiseCallback(retryFunction.c_str(), TCallbackFailure::Fatal);
    return 0;
}
