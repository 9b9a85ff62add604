#include "scripting/MyLua.h"

#include <algorithm>
#include <cstring>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/TextConversions.h"
#include "scripting/ScriptBundle.h"
#include "scripting/ScriptChecks.h"
#include "scripting/ScriptError.h"

namespace {

// "[" N "]: " and the line, with the number right-aligned in six columns.
std::string ContextLine(size_t number, const std::string& line) {
    std::string digits = std::to_string(number);
    std::string spaces(digits.size() < 6 ? 6 - digits.size() : 0, ' ');
    return spaces + "[" + digits + "]: " + line;
}

// Levels of a traceback shown from its top and from its bottom when it is longer than both together.
constexpr int TopLevels = 12;
constexpr int BottomLevels = 10;

} // namespace

int KeepTraceback(lua_State* L) {
    static_cast<TMyLua*>(LuaApi.lua_touserdata(L, lua_upvalueindex(1)))->KeepTracebackOf(L);
    LuaApi.lua_settop(L, 1);
    return 1;
}

void TMyLua::PushTracebackKeeper() {
    LuaApi.lua_pushlightuserdata(State(), this);
    LuaApi.lua_pushcclosure(State(), KeepTraceback, 1);
}

void TMyLua::KeepTracebackOf(lua_State* L) {
    FTraceback.clear();
    FTraceback.push_back(FRunningCallback ? "Traceback of " + std::string(FRunningCallback) + ":"
                                          : std::string("Traceback:"));
    lua_Debug level{};
    int count = 0;
    while (LuaApi.lua_getstack(L, count + 1, &level))
        ++count;
    for (int i = 1; i <= count; ++i) {
        if (count > TopLevels + BottomLevels && i == TopLevels + 1) {
            FTraceback.push_back("  ...");
            i = count - BottomLevels + 1;
        }
        LuaApi.lua_getstack(L, i, &level);
        LuaApi.lua_getinfo(L, "Slnf", &level);
        bool isCallback = false;
        if (FRunningCallback) {
            lua_getglobal(L, FRunningCallback);
            isCallback = LuaApi.lua_rawequal(L, -1, -2) != 0;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        FTraceback.push_back("  " + TracebackLine(level, isCallback));
    }
}

std::string TMyLua::PlaceOf(const lua_Debug& level, int line) const {
    if (!FChunkName.empty() && FChunkName == level.source) return WhereIs(line);
    return std::string(level.short_src) + ":" + std::to_string(line);
}

std::string TMyLua::RunningPlace() const {
    lua_State* L = RunningState();
    if (!L) return {};
    lua_Debug level{};
    for (int i = 1; LuaApi.lua_getstack(L, i, &level); ++i) {
        LuaApi.lua_getinfo(L, "Sl", &level);
        if (level.currentline > 0) return PlaceOf(level, level.currentline);
    }
    return {};
}

std::string TMyLua::TracebackLine(const lua_Debug& level, bool isCallback) const {
    if (std::strcmp(level.what, "tail") == 0) return "(a tail call: the functions it replaced are gone)";
    auto place = [&](int line) { return PlaceOf(level, line); };
    std::string where = level.currentline > 0 ? place(level.currentline) : std::string(level.short_src);
    if (level.namewhat && *level.namewhat) return where + ": in function '" + level.name + "'";
    if (isCallback) return where + ": in function '" + FRunningCallback + "'";
    if (std::strcmp(level.what, "main") == 0) return where + ": in main chunk";
    if (std::strcmp(level.what, "C") == 0) return where + ": in a function of the engine";
    return where + ": in function <" + place(level.linedefined) + ">";
}

void TMyLua::CallbackFailed(const char* name, TCallbackFailure failure, int top) {
    lua_State* L = State();
    const char* message = lua_tostring(L, -1);
    std::string text = message ? message : "";
    LuaApi.lua_settop(L, top);
    // An error the game goes on after is still the author's to hear of; under --strict it ends the run.
    if (failure == TCallbackFailure::Ignored && !AuthorWarnings.Strict) {
        FTraceback.clear();
        const std::optional<int64_t> line = MessageLine(text);
        AuthorWarnings.WarnAt(line ? WhereIs(*line) : std::string(name),
                              std::string(name) + " failed and the game went on: " + text);
        return;
    }
    lua_getglobal(L, name);
    if (LuaApi.lua_type(L, -1) == LUA_TNIL) {
        FMissingNote =
            std::string(name) + " is not defined in " + (FChunkName.empty() ? "the script" : FChunkName);
        FTraceback.clear();
    }
    LuaApi.lua_settop(L, top);
    WriteErrorLines(text);
}

std::string PlaceOfLine(const std::vector<TScriptSource>& sources, int64_t line) {
    int64_t rest = line;
    for (const TScriptSource& source : sources) {
        if (rest <= static_cast<int64_t>(source.LineCount)) return source.Name + ":" + std::to_string(rest);
        rest -= static_cast<int64_t>(source.LineCount);
    }
    return "line " + std::to_string(line);
}

std::string TMyLua::WhereIs(int64_t line) const {
    return PlaceOfLine(FSources, line);
}

void TMyLua::StartEngine(int32_t gameTime, const std::string& cmdParamText, const std::string& cmdShortName,
                         double clockValue) {
    RaiseCallback("A_Init", TCallbackFailure::Fatal, gameTime, 0, 2, 1, cmdParamText, cmdShortName,
                  clockValue);
}

void TMyLua::Loading(int32_t gameTime, int32_t loadingPercent) {
    RaiseCallback("A_Loading", TCallbackFailure::Fatal, gameTime, loadingPercent);
}

void TMyLua::Update(int32_t gameTime, uint32_t clockValue) {
    RaiseCallback("A_Update", TCallbackFailure::Fatal, gameTime, static_cast<double>(clockValue));
}

void TMyLua::MouseMove(double lastX, double lastY, double x, double y) {
    RaiseCallback("A_MouseMove", TCallbackFailure::Fatal, lastX, lastY, x, y);
}

void TMyLua::SendMouseDown(double x, double y) {
    RaiseCallback("A_MouseDown", TCallbackFailure::Fatal, x, y);
}

void TMyLua::SendMouseUp(double x, double y) {
    RaiseCallback("A_MouseUp", TCallbackFailure::Fatal, x, y);
}

void TMyLua::SendKeyDown(int32_t keyCode, int32_t charCode) {
    RaiseCallback("A_KeyDown", TCallbackFailure::Ignored, keyCode, charCode);
}

void TMyLua::SendMouseWhell(int32_t wheelWord) {
    RaiseCallback("A_MouseWhell", TCallbackFailure::Fatal, static_cast<double>(wheelWord));
}

void TMyLua::Start(const std::vector<std::string>& lines, std::vector<TScriptSource> sources) {
    FScriptLines = lines;
    FSources = std::move(sources);
    FChunkName = FSources.empty() ? std::string() : FSources.front().Name;
    FTraceback.clear();
    lua_State* L = State();
    int top = LuaApi.lua_gettop(L);
    std::string text = JoinScriptLines(lines);
    PushTracebackKeeper();
    // The text ends at its first zero byte, whichever way the chunk is named.
    int status = FChunkName.empty()
                     ? LuaApi.luaL_loadstring(L, text.c_str())
                     : LuaApi.luaL_loadbuffer(L, text.c_str(), std::strlen(text.c_str()), FChunkName.c_str());
    if (status == 0) status = ProtectedCall(0, 0, top + 1);
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        std::string report = message ? message : "";
        LuaApi.lua_settop(L, top);
        WriteErrorLines(report);
    }
    LuaApi.lua_settop(L, top);
}

void TMyLua::WriteErrorLines(const std::string& message) {
    LogEngine->LogError(message);
    std::string report = "\r\n" + message;
    std::vector<std::string> notes = std::exchange(FTraceback, {});
    if (!FMissingNote.empty()) notes.insert(notes.begin(), std::exchange(FMissingNote, {}));
    for (const std::string& note : notes) {
        LogEngine->LogMessage(note);
        report += "\r\n" + note;
    }
    size_t mark = message.find("]:");
    if (mark != std::string::npos) {
        size_t from = mark + 2;
        size_t colon = message.find(':', from);
        std::string numberText =
            colon == std::string::npos ? std::string() : message.substr(from, colon - from);
        int64_t line = StrToInt(numberText);
        int64_t last = std::min<int64_t>(line + 3, static_cast<int64_t>(FScriptLines.size()));
        for (int64_t i = std::max<int64_t>(line - 2, 1); i <= last; ++i) {
            std::string context =
                ContextLine(static_cast<size_t>(i), FScriptLines[static_cast<size_t>(i - 1)]);
            LogEngine->LogMessage(context);
            report += "\r\n" + context;
        }
    }
    throw EScriptError(report);
}
