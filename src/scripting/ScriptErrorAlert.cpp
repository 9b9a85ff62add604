#include <cstdint>
#include <vector>

#include "foundation/BrimLogEngine.h"
#include "persist/Utf16Codes.h"
#include "platform/window/MessageBox.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

namespace {

// The values of a table argument, each read as an integer character code, in the order of lua_next; nothing
// for an argument that is not a table.
std::vector<int64_t> Codes(lua_State* L, int i) {
    std::vector<int64_t> codes;
    if (LuaApi.lua_type(L, i) != LUA_TTABLE) return codes;
    LuaApi.lua_pushnil(L);
    while (LuaApi.lua_next(L, i) != 0) {
        codes.push_back(script::ArgInteger(L, -1));
        lua_pop(L, 1);
    }
    return codes;
}

} // namespace

int TMainForm::ShowErrorAlert(lua_State* L) {
    std::string message = persist::CodesToUTF8(Codes(L, 2));
    std::string retryFunction = script::ArgText(L, 4);
    script::DropArgs(L);
    if (platform::Headless()) LogEngine->LogError("TMainForm.ShowErrorAlert " + message);
    const bool hidden = HideFullScreenWindow();
    if (!platform::AskRetryOrCancel("Error", message)) QuitGame(L);
    if (hidden) {
        WindowHandle->Show();
        WindowHandle->Activate();
    }
    ScriptHost->RaiseCallback(retryFunction.c_str(), TCallbackFailure::Fatal);
    return 0;
}
