#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BrimLogEngine.h"
#include "foundation/EngineSettings.h"
#include "foundation/Shutdown.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "scripting/LuaLib.h"
#include "shell/ErrorReport.h"
#include "shell/MainForm.h"
#include "shell/Version.h"

namespace {

// The host's own options, recognised anywhere on the command line and taken out of the game's arguments.
struct THostOptions {
    std::string GameFolder;
    std::string LuaRuntime;
    bool Headless = false;
    std::vector<std::string> GameArguments;
};

const char* const Usage =
    "usage: brim [--game DIR] [--headless] [--frames N] [--fixed-step MS] [--screenshot FILE]\n"
    "            [--input FILE] [--lua-runtime FILE] [--help] [--version] [game arguments]\n";

THostOptions ReadHostOptions(int argc, char** argv) {
    THostOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "brim: %s needs a value\n%s", argv[i], Usage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (argument == "--version") {
            std::printf("brim %s\n", BRIM_VERSION);
            std::exit(0);
        } else if (argument == "--help") {
            std::printf("%s", Usage);
            std::exit(0);
        } else if (argument == "--game") {
            options.GameFolder = value();
        } else if (argument == "--lua-runtime") {
            // A path is taken relative to the folder the program was started from; a bare name is a soname.
            options.LuaRuntime = value();
            if (options.LuaRuntime.find('/') != std::string::npos)
                options.LuaRuntime = std::filesystem::absolute(options.LuaRuntime).string();
        } else if (argument == "--headless") {
            options.Headless = true;
        } else {
            options.GameArguments.emplace_back(argument);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    THostOptions options = ReadHostOptions(argc, argv);
    platform::SetHeadless(options.Headless);
    platform::SetProgramFolder(options.GameFolder.empty() ? platform::FolderOfExecutable(argv[0])
                                                          : options.GameFolder);
    try {
        StartLogEngine(platform::ProgramFolder());
    } catch (...) {
        ReportFatalError(std::current_exception());
    }
    ShutDownOnTerminationSignals();

    // The main form lives until the process ends.
    TMainForm form;
    try {
        LoadEngineSettings(platform::ProgramFolder() + "brim.ini");
        ScriptRuntimeFileName = options.LuaRuntime.empty()
                                    ? EngineSetting("lua_runtime", ScriptRuntimeFileName)
                                    : options.LuaRuntime;
        form.AppDir = platform::ProgramFolder();
        if (form.AppDir.size() > 1) form.AppDir.pop_back();
        platform::SetCurrentFolder(form.AppDir);
        form.CreateResources_Testing();
    } catch (...) {
        ReportFatalError(std::current_exception());
    }
    ShutDown(0);
}
