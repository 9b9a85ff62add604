#include "shell/ErrorReport.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <typeinfo>

#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "foundation/TextLines.h"
#include "platform/files/FileSystem.h"
#include "platform/window/MessageBox.h"
#include "scripting/ScriptError.h"
#include "shell/D3DApp.h"
#include "shell/MainForm.h"

namespace {

// Given back when the report of an error begins, so that the report finds memory when the error was the
// lack of it.
std::unique_ptr<char[]> MemoryForReport;
constexpr size_t MemoryForReportSize = size_t(8) << 20;

constexpr const char* OutOfMemoryText =
    "not enough memory: the game needs more memory than the system gives it";

// The class name without its namespaces: "EConvertError" for "EConvertError", "EFileError" for
// "platform::EFileError".
std::string ClassName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    std::string full = status == 0 && name ? name.get() : mangled;
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// The engine's name for the kind of error. Errors of the runtime library take the names the engine gives
// such failures; the engine's own errors keep theirs.
std::string KindOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EScriptCallError& e) {
        return KindOf(e.EngineError);
    } catch (const platform::EFileError&) {
        return "EInOutError";
    } catch (const std::bad_alloc&) {
        return "EOutOfMemory";
    } catch (const std::system_error&) {
        return "EOSError";
    } catch (const std::out_of_range&) {
        return "ERangeError";
    } catch (const std::logic_error& e) {
        std::string name = ClassName(e);
        return name.starts_with('E') ? name : "EInvalidOperation";
    } catch (const std::exception& e) {
        std::string name = ClassName(e);
        return name.starts_with('E') ? name : "Exception";
    } catch (...) {
        return "Exception";
    }
}

std::string TextOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return OutOfMemoryText;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an error of an unknown kind";
    }
}

bool IsScriptReport(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EScriptError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool IsLackOfMemory(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The report of the lack of memory. Standard error has it without asking for memory; the log and the box
// use what the memory set aside gave back.
void ReportLackOfMemory() {
    std::fputs("Application Error: Exception EOutOfMemory. ", stderr);
    std::fputs(OutOfMemoryText, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    try {
        const std::string text = OutOfMemoryText;
        if (LogEngine) LogEngine->LogError("Application Error: Exception EOutOfMemory. " + text);
        if (!platform::Headless())
            platform::ShowErrorBox("Application Error", "Exception EOutOfMemory.\n" + text);
    } catch (const std::exception&) {
        // Standard error has had the report.
    }
}

} // namespace

std::string TErrorReport::Text() const {
    std::string text = "Exception " + Kind + ".";
    for (const std::string& line : Lines)
        text += "\n" + line;
    return text;
}

TErrorReport DescribeError(std::exception_ptr error) {
    TErrorReport report;
    report.Kind = KindOf(error);
    // A script's report begins with an empty line: the box shows the kind above it.
    std::string text = TextOf(error);
    if (text.starts_with("\r\n")) text.erase(0, 2);
    report.Lines = SplitTextLines(text);
    report.LoggedByScriptReport = IsScriptReport(error);
    return report;
}

void WriteErrorReport(const TErrorReport& report) {
    std::string text = report.Text();
    std::fprintf(stderr, "Application Error: %s\n", text.c_str());
    std::fflush(stderr);
    if (!LogEngine) return;
    std::string first = "Application Error: Exception " + report.Kind + ".";
    if (!report.Lines.empty()) first += " " + report.Lines.front();
    LogEngine->LogError(first);
    if (report.LoggedByScriptReport) return;
    for (size_t i = 1; i < report.Lines.size(); ++i)
        LogEngine->LogMessage(report.Lines[i]);
}

void SetAsideMemoryForErrorReport() {
    MemoryForReport.reset(new char[MemoryForReportSize]);
}

void ReportFatalError(std::exception_ptr error) {
    MemoryForReport.reset();
    try {
        if (IsLackOfMemory(error)) {
            ReportLackOfMemory();
        } else {
            TErrorReport report = DescribeError(error);
            WriteErrorReport(report);
            if (ActiveApplication) ActiveApplication->MainForm->HideFullScreenWindow();
            // Headless, standard error has had the report.
            if (!platform::Headless()) platform::ShowErrorBox("Application Error", report.Text());
        }
    } catch (const std::exception&) {
        ReportLackOfMemory();
    }
    ShutDown(1);
}
