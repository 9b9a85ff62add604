/*
 * Delivers a background request's answer or error text to a named script function, then restores
 * the Lua stack.
 */
#include "net/PostAnswer.h"

#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "net/BrimUrlConnect.h"
#include "scripting/ScriptArgs.h"

void HandlePostAnswer(TLua& host, const TPostCipher& cipher, const std::string& functionName,
                      const std::string& text) {
    std::string delivered = text.starts_with("Error") ? text : UnscramblePost(TrimAnswer(text), cipher);
    LogEngine->LogError(delivered);
    lua_State* L = host.State();
    int top = script::ArgCount(L);
    lua_getglobal(L, functionName.c_str());
    script::PushText(L, delivered);
    // The stack goes back to the height read before the push whatever the status, and only after
    // that does a failed call end the run.
    int status = host.ProtectedCall(1, 0);
    LuaApi.lua_settop(L, top);
    if (status != 0) ShutDown(0);
}
