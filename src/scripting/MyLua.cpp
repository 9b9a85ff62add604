#include "scripting/MyLua.h"

#include <algorithm>

#include "foundation/BrimLogEngine.h"
#include "foundation/TextConversions.h"
#include "scripting/ScriptBundle.h"
#include "scripting/ScriptError.h"

namespace {

// "[" N "]: " and the line, with the number right-aligned in six columns.
std::string ContextLine(size_t number, const std::string& line) {
    std::string digits = std::to_string(number);
    std::string spaces(digits.size() < 6 ? 6 - digits.size() : 0, ' ');
    return spaces + "[" + digits + "]: " + line;
}

} // namespace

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

void TMyLua::Start(const std::vector<std::string>& lines) {
    FScriptLines = lines;
    if (RunText(JoinScriptLines(lines)) != 0) {
        const char* message = lua_tostring(State(), -1);
        WriteErrorLines(message ? message : "");
    }
}

void TMyLua::WriteErrorLines(const std::string& message) {
    LogEngine->LogError(message);
    std::string report = "\r\n" + message;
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
