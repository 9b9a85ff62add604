#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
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

// A file the script text was joined from, and the number of lines it gave.
struct TScriptSource {
    std::string Name;
    size_t LineCount = 0;
};

// Line 12 of the text joined from the sources, in the file it came from: the file's position among the
// sources and the line's number there; nothing when the sources do not cover it.
struct TSourceLine {
    size_t Source = 0;
    int64_t Line = 0;
};
std::optional<TSourceLine> SourceLineOf(const std::vector<TScriptSource>& sources, int64_t line);

// "data/AllLua.lua:12" for line 12 of the text joined from the sources: the file the line came from and its
// line there; "line 12" when the sources do not cover it.
std::string PlaceOfLine(const std::vector<TScriptSource>& sources, int64_t line);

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

    // Runs the lines as one text, each line followed by CR LF, and keeps them for error reports. With the
    // files the lines came from, the chunk is named after the first ("data/AllLua.lua"), so that messages
    // read "[string \"data/AllLua.lua\"]:LINE: ..."; without them it is named after its own text.
    void Start(const std::vector<std::string>& lines, std::vector<TScriptSource> sources = {});
    // The error report of a failed script: logs the message, the script lines around the line it names and
    // then the traceback of the failed call (when the call kept one), each as a line of its own, then throws
    // EScriptError with the whole report. A line of a file joined after the first is named in the message
    // after its own file and line.
    [[noreturn]] void WriteErrorLines(const std::string& message);

    // "data/AllLua.lua:12" for line 12 of the joined text: the file the line came from and its line there.
    // "line 12" when the files are not known.
    std::string WhereIs(int64_t line) const;
    // The script line of the running published function's caller, as "data/AllLua.lua:12"; empty outside
    // published functions.
    std::string RunningPlace() const;
    // The chunk name of the script text; empty when it is named after its text.
    const std::string& ChunkName() const { return FChunkName; }

    // Whether the global of that name is a function the engine can call.
    bool HasFunction(const char* name);

    // Calls the global Lua function of that name with the arguments (integers, numbers, texts, booleans) and
    // no results; the stack is left as it was.
    template <class... TArgs>
    void RaiseCallback(const char* name, TCallbackFailure failure, const TArgs&... args) {
        lua_State* L = State();
        int top = LuaApi.lua_gettop(L);
        const char* outer = std::exchange(FRunningCallback, name);
        PushTracebackKeeper();
        lua_getglobal(L, name);
        (PushArgument(L, args), ...);
        int status = 0;
        try {
            status = ProtectedCall(sizeof...(TArgs), 0, top + 1);
        } catch (...) {
            // An engine error of a call the callback made: the stack is left as it was all the same.
            FRunningCallback = outer;
            LuaApi.lua_settop(L, top);
            throw;
        }
        FRunningCallback = outer;
        if (status != 0) CallbackFailed(name, failure, status, top);
        LuaApi.lua_settop(L, top);
    }

    const std::vector<std::string>& ScriptLines() const { return FScriptLines; }

protected:
    // An engine error raised in a published function becomes a script error at the script line of the call,
    // with the lines around it and the traceback; the engine error's kind is kept.
    std::exception_ptr EngineErrorAt(lua_State* L, std::exception_ptr error) override;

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

    // Pushes the message handler of protected calls: it keeps the traceback of a failure for the report.
    void PushTracebackKeeper();
    friend int KeepTraceback(lua_State* L);
    void KeepTracebackOf(lua_State* L);
    // The traceback of L's stack from that level on, headed by the callback that runs.
    std::vector<std::string> TracebackOf(lua_State* L, int firstLevel) const;
    std::string TracebackLine(lua_State* L, const lua_Debug& level) const;
    // The place of a line of a function of that level's source.
    std::string PlaceOf(const lua_Debug& level, int line) const;
    // The failed callback's message, with the stack still holding it above top: reported, or dropped.
    void CallbackFailed(const char* name, TCallbackFailure failure, int status, int top);
    // The report of a failure: the message, the notes, the script lines around that line of the joined text
    // (of the file it came from), then the traceback. Each line is logged as it is added, the message's first
    // line as the error.
    std::string Report(const std::string& message, std::optional<int64_t> line,
                       const std::vector<std::string>& notes,
                       const std::vector<std::string>& traceback) const;
    // The message with each place "[string "data/AllLua.lua"]:527:" of a line joined from a later file named
    // after that file and its line there: "[string "data/sounds/soundsID.lua"]:4:".
    std::string WithFilePlaces(const std::string& message) const;

    std::vector<std::string> FScriptLines;
    std::vector<TScriptSource> FSources;
    std::string FChunkName;
    // The callback raised last and still running (null outside callbacks), named in tracebacks.
    const char* FRunningCallback = nullptr;
    // The traceback of the last failed call, taken by the next report; and the note that names a missing
    // callback.
    std::vector<std::string> FTraceback;
    std::string FMissingNote;
};
