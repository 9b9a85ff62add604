/*
 * Runs the joined script text as one chunk and raises its event callbacks, turning each failure
 * into one logged report. Every protected call runs with KeepTraceback as its message handler,
 * which stores the traceback in FTraceback before the runtime unwinds the stack. A failed call
 * then passes through CallbackFailed or Start to WriteErrorLines, which reads the line number from
 * the message. Report then logs and assembles the message, notes, nearby script lines and
 * traceback, and the result is thrown as EScriptError. Engine errors thrown inside published
 * functions get the same kind of report through EngineErrorAt.
 */
#include "scripting/MyLua.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/TextConversions.h"
#include "foundation/TextLines.h"
#include "scripting/ScriptBundle.h"
#include "scripting/ScriptChecks.h"
#include "scripting/ScriptError.h"

namespace {

// "[" N "]: " and the line, with the number right-aligned in six columns.
std::string ContextLine(size_t number, const std::string& line) {
    std::string digits = std::to_string(number);
    // A number of six or more digits gets no padding; 42 becomes "    [42]: ".
    std::string spaces(digits.size() < 6 ? 6 - digits.size() : 0, ' ');
    return spaces + "[" + digits + "]: " + line;
}

// Levels of a traceback shown from its top and from its bottom when it is longer than both together.
constexpr int TopLevels = 12;
// With 30 levels, more than 12 + 10, the traceback shows levels 1 to 12, then "...", then the last
// 10.
constexpr int BottomLevels = 10;

} // namespace

int KeepTraceback(lua_State* L) {
    // Called by the runtime: nothing may be thrown through its frames.
    auto* host = static_cast<TMyLua*>(LuaApi.lua_touserdata(L, lua_upvalueindex(1)));
    try {
        host->KeepTracebackOf(L);
    } catch (const std::exception&) {
        // If building the traceback fails, the report simply has no traceback, and the exception
        // does not cross the runtime's frames.
        host->FTraceback.clear();
    }
    // Only the error message, at index 1, is returned, so the protected call's caller still sees
    // the original message.
    LuaApi.lua_settop(L, 1);
    return 1;
}

void TMyLua::PushTracebackKeeper() {
    LuaApi.lua_pushlightuserdata(State(), this);
    LuaApi.lua_pushcclosure(State(), KeepTraceback, 1);
}

void TMyLua::KeepTracebackOf(lua_State* L) {
    // Level 0 is the keeper itself.
    FTraceback = TracebackOf(L, 1);
}

std::vector<std::string> TMyLua::TracebackOf(lua_State* L, int firstLevel) const {
    std::vector<std::string> lines{FRunningCallback ? "Traceback of " + std::string(FRunningCallback) + ":"
                                                    : std::string("Traceback:")};
    lua_Debug level{};
    // The levels are counted first, so the cut into a top part and a bottom part can be based on
    // the total.
    int last = firstLevel - 1;
    while (LuaApi.lua_getstack(L, last + 1, &level))
        ++last;
    const int count = last - firstLevel + 1;
    for (int i = firstLevel; i <= last; ++i) {
        // With firstLevel 1 and last 30, reaching level 13 adds "..." and jumps to level 21, so
        // levels 21 to 30 follow.
        if (count > TopLevels + BottomLevels && i == firstLevel + TopLevels) {
            lines.push_back("  ...");
            i = last - BottomLevels + 1;
        }
        // The level is fetched again because the counting loop left the debug record filled with
        // the last level only.
        LuaApi.lua_getstack(L, i, &level);
        lines.push_back("  " + TracebackLine(L, level));
    }
    return lines;
}

std::string TMyLua::PlaceOf(const lua_Debug& level, int line) const {
    // Lines of the script's own chunk are mapped back to their source file; other chunks keep the
    // runtime's short source name.
    if (!FChunkName.empty() && FChunkName == level.source) return WhereIs(line);
    return std::string(level.short_src) + ":" + std::to_string(line);
}

std::string TMyLua::RunningPlace() const {
    lua_State* L = RunningState();
    if (!L) return {};
    lua_Debug level{};
    // The walk starts at level 1, because level 0 is the published function itself; frames without
    // a current line, such as C frames, are skipped.
    for (int i = 1; LuaApi.lua_getstack(L, i, &level); ++i) {
        LuaApi.lua_getinfo(L, "Sl", &level);
        if (level.currentline > 0) return PlaceOf(level, level.currentline);
    }
    return {};
}

std::string TMyLua::TracebackLine(lua_State* L, const lua_Debug& stackLevel) const {
    lua_Debug level = stackLevel;
    // The "f" option pushes the level's function, which the comparison below uses and which is
    // popped afterwards.
    LuaApi.lua_getinfo(L, "Slnf", &level);
    bool isCallback = false;
    if (FRunningCallback) {
        lua_getglobal(L, FRunningCallback);
        // The callback's global (at -1) is compared with the level's function (at -2), so an
        // unnamed level that is the callback still gets its name.
        isCallback = LuaApi.lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (std::strcmp(level.what, "tail") == 0) return "(a tail call: the functions it replaced are gone)";
    auto place = [&](int line) { return PlaceOf(level, line); };
    std::string where = level.currentline > 0 ? place(level.currentline) : std::string(level.short_src);
    if (level.namewhat && *level.namewhat) return where + ": in function '" + level.name + "'";
    if (isCallback) return where + ": in function '" + FRunningCallback + "'";
    if (std::strcmp(level.what, "main") == 0) return where + ": in main chunk";
    if (std::strcmp(level.what, "C") == 0) return where + ": in a function of the engine";
    // An anonymous Lua function is named by the place where it was defined.
    return where + ": in function <" + place(level.linedefined) + ">";
}

void TMyLua::CallbackFailed(const char* name, TCallbackFailure failure, int status, int top) {
    lua_State* L = State();
    // The message is copied before the stack is reset, because resetting removes it.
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
    // The runtime found no memory for the script: nothing of the report may need more.
    if (status == LUA_ERRMEM) throw std::bad_alloc();
    // A nil global means the callback was never defined, so the report gets a note saying so
    // instead of the traceback of the failed lookup.
    lua_getglobal(L, name);
    if (LuaApi.lua_type(L, -1) == LUA_TNIL) {
        FMissingNote =
            std::string(name) + " is not defined in " + (FChunkName.empty() ? "the script" : FChunkName);
        FTraceback.clear();
    }
    LuaApi.lua_settop(L, top);
    WriteErrorLines(text);
}

std::exception_ptr TMyLua::EngineErrorAt(lua_State* L, std::exception_ptr error) {
    // The error is rethrown only to sort it by type; every branch returns a pointer, because this
    // function must not throw.
    try {
        std::rethrow_exception(error);
    } catch (const EScriptError&) {
        // The report of a callback raised inside the call, made where it failed.
        return error;
    } catch (const std::bad_alloc&) {
        return error;
    } catch (const std::exception& engineError) {
        try {
            lua_Debug level{};
            std::string function = "an engine function";
            // Level 0 is the published function that threw, and "n" gives its name when the
            // calling code named it.
            if (LuaApi.lua_getstack(L, 0, &level)) {
                LuaApi.lua_getinfo(L, "n", &level);
                if (level.name) function = level.name;
            }
            std::string place;
            std::optional<int64_t> line;
            // Walks up to the first level with a current line, which is the script line of the
            // call; only a line of the script's own chunk yields context lines.
            for (int i = 1; place.empty() && LuaApi.lua_getstack(L, i, &level); ++i) {
                LuaApi.lua_getinfo(L, "Sl", &level);
                if (level.currentline <= 0) continue;
                place = PlaceOf(level, level.currentline) + ": ";
                if (!FChunkName.empty() && FChunkName == level.source) line = level.currentline;
            }
            // A text that begins with the function's name names it already.
            std::string text = engineError.what();
            // With the function "Foo", the text "Foo failed" stays as it is, while "bad index"
            // becomes "Foo: bad index".
            if (!text.starts_with(function + " ")) text = function + ": " + text;
            return std::make_exception_ptr(
                EScriptCallError(error, Report(place + text, line, {}, TracebackOf(L, 0))));
        } catch (const std::exception&) {
            // If building the report fails, the original engine error is passed on unchanged.
            return error;
        }
    } catch (...) {
        return error;
    }
}

std::string TMyLua::Report(const std::string& message, std::optional<int64_t> line,
                           const std::vector<std::string>& notes,
                           const std::vector<std::string>& traceback) const {
    std::string report = "\r\n" + message;
    // Each line of the log is one message: a message of several lines is logged line by line.
    std::vector<std::string> messageLines = SplitTextLines(message);
    for (size_t i = 0; i < messageLines.size(); ++i) {
        if (i == 0)
            LogEngine->LogError(messageLines[i]);
        else
            LogEngine->LogMessage(messageLines[i]);
    }
    // An empty message still logs one error line.
    if (messageLines.empty()) LogEngine->LogError("");
    auto add = [&](const std::string& text) {
        LogEngine->LogMessage(text);
        report += "\r\n" + text;
    };
    for (const std::string& note : notes)
        add(note);
    if (line) {
        // The lines around it of the same file: those of another file have numbers of their own there.
        int64_t first = 1, last = static_cast<int64_t>(FScriptLines.size());
        if (std::optional<TSourceLine> at = SourceLineOf(FSources, *line)) {
            first = *line - at->Line + 1;
            last = std::min(last, first + static_cast<int64_t>(FSources[at->Source].LineCount) - 1);
        }
        const int64_t numberedFrom = first - 1;
        for (int64_t i = std::max(*line - 2, first); i <= std::min(*line + 3, last); ++i)
            add(ContextLine(static_cast<size_t>(i - numberedFrom), FScriptLines[static_cast<size_t>(i - 1)]));
    }
    for (const std::string& text : traceback)
        add(text);
    return report;
}

std::string TMyLua::WithFilePlaces(const std::string& message) const {
    // With one source or none, every place in the message already names the right file.
    if (FSources.size() < 2) return message;
    const std::string prefix = "[string \"" + FChunkName + "\"]:";
    std::string result;
    size_t from = 0;
    // The search resumes after the digits of each match, so text already copied is not scanned
    // again.
    for (size_t at = message.find(prefix); at != std::string::npos; at = message.find(prefix, from)) {
        size_t digits = at + prefix.size(), end = digits;
        while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end])))
            ++end;
        std::optional<TSourceLine> place;
        // Fewer than 10 digits keeps the number within StrToInt's range; a prefix not followed by
        // digits and a colon is copied as it was.
        if (end > digits && end - digits < 10 && end < message.size() && message[end] == ':')
            place = SourceLineOf(FSources, StrToInt(message.substr(digits, end - digits)));
        result += message.substr(from, at - from);
        // Lines of the first source keep the chunk's own name and number, which already match that
        // file.
        if (place && place->Source > 0)
            result += "[string \"" + FSources[place->Source].Name + "\"]:" + std::to_string(place->Line);
        else
            result += message.substr(at, end - at);
        from = end;
    }
    return result + message.substr(from);
}

std::optional<TSourceLine> SourceLineOf(const std::vector<TScriptSource>& sources, int64_t line) {
    int64_t rest = line;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (rest < 1) return std::nullopt;
        if (rest <= static_cast<int64_t>(sources[i].LineCount)) return TSourceLine{i, rest};
        rest -= static_cast<int64_t>(sources[i].LineCount);
    }
    return std::nullopt;
}

std::string PlaceOfLine(const std::vector<TScriptSource>& sources, int64_t line) {
    if (std::optional<TSourceLine> at = SourceLineOf(sources, line))
        return sources[at->Source].Name + ":" + std::to_string(at->Line);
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
    // Key-down is the only event here whose failure is ignored; the failures of all the others are
    // fatal.
    RaiseCallback("A_KeyDown", TCallbackFailure::Ignored, keyCode, charCode);
}

void TMyLua::SendMouseWhell(int32_t wheelWord) {
    RaiseCallback("A_MouseWhell", TCallbackFailure::Fatal, static_cast<double>(wheelWord));
}

void TMyLua::Start(const std::vector<std::string>& lines, std::vector<TScriptSource> sources) {
    FScriptLines = lines;
    FSources = std::move(sources);
    // The first source names the chunk, so the runtime's messages carry that file name.
    FChunkName = FSources.empty() ? std::string() : FSources.front().Name;
    FTraceback.clear();
    lua_State* L = State();
    int top = LuaApi.lua_gettop(L);
    std::string text = JoinScriptLines(lines);
    // The keeper sits just below the chunk at index top + 1, which is the handler index given to
    // ProtectedCall.
    PushTracebackKeeper();
    // The text ends at its first zero byte, whichever way the chunk is named.
    int status = FChunkName.empty()
                     ? LuaApi.luaL_loadstring(L, text.c_str())
                     : LuaApi.luaL_loadbuffer(L, text.c_str(), std::strlen(text.c_str()), FChunkName.c_str());
    if (status == 0) {
        try {
            status = ProtectedCall(0, 0, top + 1);
        } catch (...) {
            // An engine error from a published function still leaves the stack as it was before it
            // is passed on.
            LuaApi.lua_settop(L, top);
            throw;
        }
    }
    // Out of memory skips the report, because building the report would need more memory.
    if (status == LUA_ERRMEM) {
        LuaApi.lua_settop(L, top);
        throw std::bad_alloc();
    }
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        std::string report = message ? message : "";
        LuaApi.lua_settop(L, top);
        WriteErrorLines(report);
    }
    LuaApi.lua_settop(L, top);
}

void TMyLua::WriteErrorLines(const std::string& message) {
    std::optional<int64_t> line;
    // The number after the first "]:" is read, so "[string \"x\"]:12: msg" gives 12; a message
    // without "]:" gets no context lines.
    size_t mark = message.find("]:");
    if (mark != std::string::npos) {
        size_t from = mark + 2;
        size_t colon = message.find(':', from);
        try {
            // When no colon follows the "]:", StrToInt gets an empty text.
            line = StrToInt(colon == std::string::npos ? std::string() : message.substr(from, colon - from));
        } catch (const EConvertError&) {
            // The report itself fails, once the message is logged.
            LogEngine->LogError(message);
            throw;
        }
    }
    std::vector<std::string> notes;
    // Both the note and the traceback are taken out, so neither carries over into a later report.
    if (!FMissingNote.empty()) notes.push_back(std::exchange(FMissingNote, {}));
    throw EScriptError(Report(WithFilePlaces(message), line, notes, std::exchange(FTraceback, {})));
}

bool TMyLua::HasFunction(const char* name) {
    lua_State* L = State();
    lua_getglobal(L, name);
    // Only Lua or C functions count; a table with a call metamethod does not.
    const bool function = LuaApi.lua_type(L, -1) == LUA_TFUNCTION;
    lua_pop(L, 1);
    return function;
}
