#include "foundation/Shutdown.h"

#include "foundation/BrimLogEngine.h"
#include "platform/files/DiskWriterPosix.h"
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each run happens in a child process. The folder's name must not depend on the process, since the child of a
// "threadsafe" death test runs the test body again.
class ShutdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        root =
            fs::temp_directory_path() /
            ("brim-shutdown-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Folder() const { return root.string() + "/"; }

    // The lines of the log after its 9 header lines, with the elapsed time replaced by "(T)".
    std::vector<std::string> LinesAfterHeader() const {
        std::ifstream in(root / "Log.txt", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        for (size_t start = 0; start < bytes.size();) {
            size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) end = bytes.size();
            lines.push_back(std::regex_replace(bytes.substr(start, end - start),
                                               std::regex("^\\(\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\)"), "(T)"));
            start = end + 2;
        }
        if (lines.size() < 9) return {};
        return std::vector<std::string>(lines.begin() + 9, lines.end());
    }

    static std::vector<std::string> Footer(int errors, int warnings, int hints) {
        return {std::string(80, '-'),
                "[ Errors : " + std::to_string(errors) + " ,  Warnings : " + std::to_string(warnings) +
                    " ,  Hints : " + std::to_string(hints) + " ]",
                std::string(80, ' '), std::string(80, ' '), std::string(80, ' ')};
    }

    fs::path root;
};

class ShutdownWithExitCode : public ShutdownTest, public ::testing::WithParamInterface<int> {};
class ShutdownBySignal : public ShutdownTest, public ::testing::WithParamInterface<int> {};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_P(ShutdownWithExitCode, RunsTheFinalStepsThenWritesPendingRepeatsAndFooters) {
    int exitCode = GetParam();
    EXPECT_EXIT(
        {
            StartLogEngine(Folder());
            AddFinalStep([] { LogEngine->LogMessage("first step"); });
            AddFinalStep([]() -> void { throw std::runtime_error("a failing step"); });
            AddFinalStep([] { LogEngine->LogHint("last step"); });
            LogEngine->LogError("device lost");
            LogEngine->LogError("device lost");
            LogEngine->LogError("device lost");
            ShutDown(exitCode);
        },
        ::testing::ExitedWithCode(exitCode), "");
    EXPECT_EQ(LinesAfterHeader(), Concat({"(T) .ERROR !!! device lost", "(T) *2 ERROR !!! device lost",
                                          "(T)  first step", "(T)  last step"},
                                         Footer(3, 0, 1)));
}

TEST_F(ShutdownTest, AStepThatEndsTheRunFinishesTheLogs) {
    EXPECT_EXIT(
        {
            StartLogEngine(Folder());
            AddFinalStep([] { ShutDown(7); });
            AddFinalStep([] { LogEngine->LogMessage("never"); });
            LogEngine->LogWarning("warned");
            LogEngine->LogWarning("warned");
            ShutDown(0);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(LinesAfterHeader(), Concat({"(T) .Warning! warned", "(T)  Warning! warned"}, Footer(0, 2, 0)));
}

// Saves wait for the disk in the background; the way out waits for them, so a failure found there still
// reaches the log before its footer. The large file ahead of the failing one keeps the disk busy for a while.
TEST_F(ShutdownTest, WaitsForTheSavesOnTheirWayToTheDisk) {
    EXPECT_EXIT(
        {
            StartLogEngine(Folder());
            LogEngine->LogMessage("saving");
            platform::ReplaceFileAtomically(Folder() + "large.bin", std::string(32 << 20, 'x'));
            platform::ProcessDiskWriter().Add({-1, Folder(), "lost.txt"});
            ShutDown(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(LinesAfterHeader(),
              Concat({"(T)  saving",
                      "(T) .ERROR !!! Cannot write the file \"lost.txt\" to the disk: Bad file descriptor"},
                     Footer(1, 0, 0)));
}

TEST_F(ShutdownTest, ASecondCallerWaitsForTheFirst) {
    EXPECT_EXIT(
        {
            StartLogEngine(Folder());
            // Another thread ends the run while this one is in its final steps; the pause only gives it the
            // chance to try. Whatever the timing, the first caller's code is the process's.
            AddFinalStep([] {
                std::thread([] { ShutDown(5); }).detach();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            });
            LogEngine->LogMessage("running");
            ShutDown(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(LinesAfterHeader(), Concat({"(T)  running"}, Footer(0, 0, 0)));
}

// The main thread keeps logging while the signal arrives; the footer must come last and no line may be torn.
TEST_P(ShutdownBySignal, EndsTheRunThroughTheSamePath) {
    int signalNumber = GetParam();
    EXPECT_EXIT(
        {
            ShutDownOnTerminationSignals();
            StartLogEngine(Folder());
            AddFinalStep([] { LogEngine->LogError("final step"); });
            for (int i = 0;; ++i) {
                LogEngine->LogMessage("line " + std::to_string(i));
                if (i == 100) ::kill(::getpid(), signalNumber);
            }
        },
        ::testing::ExitedWithCode(128 + signalNumber), "");

    std::vector<std::string> lines = LinesAfterHeader();
    ASSERT_GT(lines.size(), 106u);
    std::vector<std::string> tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail, Footer(1, 0, 0));
    int next = 0;
    int finalSteps = 0;
    for (size_t i = 0; i + 5 < lines.size(); ++i) {
        if (lines[i] == "(T) .ERROR !!! final step") {
            ++finalSteps;
            continue;
        }
        ASSERT_EQ(lines[i], "(T)  line " + std::to_string(next)) << "line " << i;
        ++next;
    }
    EXPECT_EQ(finalSteps, 1);
    EXPECT_GT(next, 100);
}

INSTANTIATE_TEST_SUITE_P(NormalAndErrorExit, ShutdownWithExitCode, ::testing::Values(0, 1));
INSTANTIATE_TEST_SUITE_P(TerminationSignals, ShutdownBySignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2));

} // namespace
