/*
 * Runs the module start-up in a death test, because StartModules replaces the process's log engine
 * and ShutDown ends the process. The child reports through stderr that both global libraries were
 * made. It then reports that the libraries were gone when the final steps ran. The parent checks
 * the exit code, that output, and the Log.txt written into the given folder.
 */
#include "shell/ModuleStartup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "foundation/BrimFXBase.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"

namespace {

// Runs in a child process: the start-up replaces the process's log engine, and the way out ends the process.
[[noreturn]] void StartAndEnd(const std::string& folder) {
    StartModules(folder);
    LogEngine->LogMessage("modules started");
    if (GlobalFunctionsLibrary && GlobalMorphsLibrary)
        std::fprintf(stderr, "made %s %s\n", GlobalFunctionsLibrary->Name().c_str(),
                     GlobalMorphsLibrary->Name().c_str());
    // This final step is added after the libraries exist, and it prints only if both pointers are
    // null, so the expected output proves the libraries are destroyed before it runs.
    AddFinalStep([] {
        if (!GlobalFunctionsLibrary && !GlobalMorphsLibrary) std::fprintf(stderr, "destroyed\n");
    });
    ShutDown(0);
}

TEST(ModuleStartupDeathTest, MakesTheGlobalLibrariesAndDestroysThemOnTheWayOut) {
    // The process id in the folder name keeps concurrent test runs from sharing one log folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brim-modules-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The folder is passed with a trailing '/', since StartModules is given a folder prefix, and
    // the expected stderr must contain both lines in order.
    EXPECT_EXIT(StartAndEnd(folder.string() + "/"), testing::ExitedWithCode(0),
                "made GlobalFunctionsLibrary GlobalMorphsLibrary\ndestroyed");
    // The log file, written by the child's log engine, must still exist for the parent, and the
    // folder is removed after the check.
    EXPECT_TRUE(std::filesystem::exists(folder / "Log.txt"));
    std::filesystem::remove_all(folder);
}

} // namespace
