#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/EngineSettings.h"
#include "foundation/Shutdown.h"
#include "platform/window/DisplayLoss.h"
#include "platform/files/FileSystem.h"
#include "platform/files/UserFolders.h"
#include "platform/system/OpenFileLimit.h"
#include "platform/system/ProgramArguments.h"
#include "platform/window/GameWindow.h"
#include "platform/window/InputReplay.h"
#include "platform/window/MessageBox.h"
#include "scripting/LuaLib.h"
#include "shell/App.h"
#include "shell/CommandLine.h"
#include "shell/D3DApp.h"
#include "shell/ErrorReport.h"
#include "shell/GameClock.h"
#include "shell/GamePackage.h"
#include "shell/HostOptions.h"
#include "shell/MainForm.h"
#include "shell/ModuleStartup.h"
#include "shell/Screenshot.h"
#include "shell/StarterGame.h"
#include "shell/Version.h"

namespace {

// Paths given on the command line are taken relative to the folder the program was started from; a bare
// runtime name stays a library name for the system's search.
std::string FromStartFolder(const std::string& path) {
    return path.empty() ? path
                        : platform::Utf8FromPath(std::filesystem::absolute(platform::PathFromUtf8(path)));
}

[[noreturn]] void WriteStarterGameAndExit(const std::string& folder) {
    try {
        WriteStarterGame(folder);
    } catch (const EStarterGameError& error) {
        std::fprintf(stderr, "brim: %s\n", error.what());
        std::exit(2);
    }
    std::printf("A starter game is in %s: run it with brim --game %s, and read %s/data/AllLua.lua\n",
                folder.c_str(), folder.c_str(), folder.c_str());
    std::exit(0);
}

[[noreturn]] void WriteGamePackageAndExit(const THostOptions& options) {
    try {
        LoadEngineSettings((std::filesystem::path(options.PackageGameFolder) / "brim.ini").string());
        TGamePackage package;
        package.GameFolder = options.PackageGameFolder;
        package.OutputFolder = options.PackageOutputFolder;
        package.LuaRuntime = options.LuaRuntime.empty() ? EngineSetting("lua_runtime", ScriptRuntimeFileName)
                                                        : options.LuaRuntime;
        package.Progress = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        WriteGamePackage(package);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brim: %s\n", error.what());
        std::exit(2);
    }
    std::exit(0);
}

THostOptions HostOptionsOrExit(int argc, char** argv) {
    try {
        THostOptions options = ReadHostOptions(platform::ProgramArguments(argc, argv));
        if (options.Version) {
            std::printf("brim %s\n", BRIM_VERSION);
            std::exit(0);
        }
        if (options.Help) {
            std::printf("%s\n%s", HostUsage, HostHelp);
            std::exit(0);
        }
        if (!options.NewGameFolder.empty()) WriteStarterGameAndExit(options.NewGameFolder);
        if (!options.PackageOutputFolder.empty()) WriteGamePackageAndExit(options);
        if (options.LuaRuntime.find_first_of("/\\") != std::string::npos)
            options.LuaRuntime = FromStartFolder(options.LuaRuntime);
        options.ScreenshotFile = FromStartFolder(options.ScreenshotFile);
        options.InputFile = FromStartFolder(options.InputFile);
        if (!options.GameFolder.empty() && !platform::DirectoryExists(options.GameFolder))
            throw EHostOptionError("--game " + options.GameFolder + ": no such folder");
        if (!options.ScreenshotFile.empty()) {
            std::string folder =
                platform::Utf8FromPath(platform::PathFromUtf8(options.ScreenshotFile).parent_path());
            if (!platform::DirectoryExists(folder))
                throw EHostOptionError("--screenshot " + options.ScreenshotFile + ": the folder " + folder +
                                       " does not exist");
        }
        return options;
    } catch (const EHostOptionError& error) {
        std::fprintf(stderr, "brim: %s\n%s", error.what(), HostUsage);
        std::exit(2);
    }
}

std::vector<platform::ReplayEvent> ReplayOrExit(const std::string& path) {
    if (path.empty()) return {};
    std::optional<std::string> text = platform::ReadWholeFile(path);
    try {
        if (!text) throw platform::EReplayError("cannot read " + path);
        return platform::ParseInputReplay(*text);
    } catch (const platform::EReplayError& error) {
        std::fprintf(stderr, "brim: %s\n", error.what());
        std::exit(2);
    }
}

// Warnings caused by script calls go to the terminal at the script line that caused them (or, strict, end the
// run as script errors there); the run ends with their count.
void ReportAuthorWarnings(TMainForm& form, bool strict) {
    AuthorWarnings.Strict = strict;
    AuthorWarnings.Locate = [&form] {
        return form.ScriptHost ? form.ScriptHost->RunningPlace() : std::string();
    };
    LogEngine->OnWarning = [](const std::string& text, const std::string& authorText) {
        AuthorWarnings.WarnOfLog(text, authorText);
    };
    AuthorWarnings.Log = [](const std::string& line) { LogEngine->LogMessage(line); };
    AddFinalStep([] {
        std::string logFile;
        if (LogEngine && LogEngine->DefaultLogFile)
            logFile = LogEngine->DefaultLogFile->FilePath + LogEngine->DefaultLogFile->FileName;
        std::string summary = AuthorWarnings.Summary(logFile);
        if (!summary.empty()) std::fprintf(stderr, "%s\n", summary.c_str());
    });
}

// The exit sequence of a run whose window has closed, by the player or by a termination signal (which opens
// no web page and ends with 128 + its number).
[[noreturn]] void ExitSequence(std::unique_ptr<CD3DGame> game) {
    TMainForm& form = *game->MainForm;
    form.SaveGameBeforeGame();
    const int endSignal = GentleEndSignal();
    if (endSignal == 0 && platform::FileExists("Link.url")) form.OpenUrlByString("Link.url");
    if (endSignal == 0 && !form.SurveyShown && platform::FileExists("survey.url")) {
        form.OpenUrlByString("survey.url");
        form.SurveyShown = true;
    }
    game.reset();
    ShutDown(endSignal == 0 ? 0 : 128 + endSignal);
}

// A lost display ends the run through the error report, after the scripts' G_EndGame where the script host
// exists, so a game that saves on its way out keeps the player's progress.
void EndRunOnDisplayLoss() {
    platform::OnDisplayLost([](bool again) {
        // The report itself touched the lost display: it is written to the log already.
        if (again) ShutDown(1);
        if (ActiveApplication && ActiveApplication->MainForm->ScriptHost) {
            try {
                ActiveApplication->MainForm->SaveGameBeforeGame();
            } catch (...) {
                ReportFatalError(std::current_exception());
            }
        }
        ReportFatalError(std::make_exception_ptr(std::runtime_error("The connection to the display was lost")));
    });
}

} // namespace

int main(int argc, char** argv) {
    SetAsideMemoryForErrorReport();
    THostOptions options = HostOptionsOrExit(argc, argv);
    std::vector<platform::ReplayEvent> replay = ReplayOrExit(options.InputFile);
    platform::SetHeadless(options.Headless);
    platform::ProvideAppDataVariable();
    platform::RaiseOpenFileLimit();
    platform::SetProgramFolder(options.GameFolder.empty() ? platform::FolderOfExecutable(argv[0])
                                                          : FromStartFolder(options.GameFolder));
    try {
        StartModules(platform::ProgramFolder());
    } catch (...) {
        ReportFatalError(std::current_exception());
    }
    ShutDownOnTerminationSignals();
    if (!options.ScreenshotFile.empty()) WriteLastFrameAtEnd(options.ScreenshotFile);
    if (options.FixedStep) UseFixedStep(*options.FixedStep);

    // The application object outlives the error report below: its window is still there to be hidden (a
    // full-screen one would cover the box), and the graphics device keeps the window it draws into.
    std::unique_ptr<CD3DGame> game;
    try {
        LoadEngineSettings(platform::ProgramFolder() + "brim.ini");
        ScriptRuntimeFileName = options.LuaRuntime.empty()
                                    ? EngineSetting("lua_runtime", ScriptRuntimeFileName)
                                    : options.LuaRuntime;
        if (!platform::StartVideo(platform::Headless()))
            throw std::runtime_error("No video driver can be started");
        EndRunOnDisplayLoss();

        game = std::make_unique<CD3DGame>();
        TMainForm& form = *game->MainForm;
        ReportAuthorWarnings(form, options.Strict);
        form.AppDir = platform::ProgramFolder();
        if (form.AppDir.size() > 1) form.AppDir.pop_back();

        form.GameArguments = options.GameArguments;
        const TCommandLine line = ReadCommandLine(options.GameArguments);
        game->WindowedMode = line.Windowed;
        form.CmdParamText = line.CmdParamText;
        form.CmdShortName = line.CmdShortName;
        if (line.StopAtOnce) ShutDown(0);

        game->Driving.FrameLimit = options.Frames;
        game->Driving.Replay = std::move(replay);
        game->Driving.Watch = options.Watch;
        // A watched game closed while stopped at an error gets no G_EndGame: its script is the broken one.
        if (game->Create_(line.RequestedWindowWidth, line.RequestedWindowHeight) >= 0 &&
            game->RunMessageLoop() != 0)
            ShutDown(1);
        ExitSequence(std::move(game));
    } catch (...) {
        ReportFatalError(std::current_exception());
    }
}
