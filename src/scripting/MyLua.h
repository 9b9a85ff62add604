#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "scripting/Lua.h"
#include "scripting/ScriptArgs.h"

// What the engine does when a script callback fails.
enum class TCallbackFailure {
    // The error report: the run ends with the message and the script lines around it.
    Fatal,
    // The message is dropped and the engine goes on.
    Ignored,
};

// The engine's script host: it runs the script text and raises the script's event callbacks.
class TMyLua : public TLua {
public:
    using TLua::TLua;

    void StartEngine(int32_t gameTime, const std::string& cmdParamText, const std::string& cmdShortName,
                     double clockValue);
    void Loading(int32_t gameTime, int32_t loadingPercent);
    void Update(int32_t gameTime, uint32_t clockValue);
    void MouseMove(double lastX, double lastY, double x, double y);
    void SendMouseDown(double x, double y);
    void SendMouseUp(double x, double y);
    void SendKeyDown(int32_t keyCode, int32_t charCode);
    void SendMouseWhell(int32_t wheelWord);

    // Runs the lines as one text, each line followed by CR LF, and keeps them for error reports.
    void Start(const std::vector<std::string>& lines);
    // The error report of a failed script: logs the message and the script lines around the line it names,
    // then throws EScriptError with the whole report.
    [[noreturn]] void WriteErrorLines(const std::string& message);

    // Calls the global Lua function of that name with the arguments (integers, numbers, texts, booleans) and
    // no results; the stack is left as it was.
    template <class... TArgs>
    void RaiseCallback(const char* name, TCallbackFailure failure, const TArgs&... args) {
        lua_State* L = State();
        int top = LuaApi.lua_gettop(L);
        lua_getglobal(L, name);
        (PushArgument(L, args), ...);
        int status = ProtectedCall(sizeof...(TArgs), 0);
        if (status != 0) {
            const char* message = lua_tostring(L, -1);
            std::string text = message ? message : "";
            LuaApi.lua_settop(L, top);
            if (failure == TCallbackFailure::Fatal) WriteErrorLines(text);
        }
        LuaApi.lua_settop(L, top);
    }

    const std::vector<std::string>& ScriptLines() const { return FScriptLines; }

private:
    template <class T> static void PushArgument(lua_State* L, const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            script::PushBoolean(L, value);
        else if constexpr (std::is_integral_v<T>)
            script::PushInteger(L, value);
        else if constexpr (std::is_floating_point_v<T>)
            script::PushNumber(L, value);
        else
            script::PushText(L, value);
    }

    std::vector<std::string> FScriptLines;
};
