#include "shell/ErrorReport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "shell/D3DApp.h"
#include "shell/MainForm.h"

namespace {

std::string KindOf(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? name.get() : mangled;
}

} // namespace

std::string FatalErrorText(std::exception_ptr error) {
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const platform::EFileError& e) {
        // Its text already says what could not be done, with which file, and why.
        text = std::string("File error.\n") + e.what();
    } catch (const std::exception& e) {
        text = "Exception " + KindOf(e) + ".\n" + e.what();
    } catch (...) {
        text = "Exception of an unknown kind.";
    }
    return text;
}

void ReportFatalError(std::exception_ptr error) {
    const std::string text = FatalErrorText(error);
    if (LogEngine) LogEngine->LogError("Application Error: " + text);
    if (ActiveApplication) ActiveApplication->MainForm->HideFullScreenWindow();
    platform::ShowErrorBox("Application Error", text);
    ShutDown(1);
}
