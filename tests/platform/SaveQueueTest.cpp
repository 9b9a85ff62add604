#include "platform/files/FileSystem.h"

#include "FileCallHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string_view>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SaveQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("brim-saves-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        filehooks::HoldSyncs = false;
        filehooks::BeforeRename = nullptr;
        platform::WaitUntilWritesAreOnDisk();
        fs::remove_all(root);
    }
    std::string Path(const std::string& name) const { return (root / name).string(); }
    // The file as the disk holds it, past the writer.
    std::string OnDisk(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names = platform::ListFolder(root.string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root;
};

std::atomic<bool> RenamesHeld{false};
void WaitWhileRenamesAreHeld(const char*, const char*) {
    while (RenamesHeld.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A save handed to the background is what every reader of the file gets from then on, also while the writer
// has not put it in place yet.
TEST_F(SaveQueueTest, BackgroundSaveIsReadBackBeforeItIsInPlace) {
    std::ofstream(root / "Profile.txt") << "old";
    RenamesHeld = true;
    filehooks::BeforeRename = WaitWhileRenamesAreHeld;
    std::vector<platform::FileContent> files{{Path("Profile.txt"), "new"}, {Path("Profile2.txt"), "fresh"}};
    std::vector<std::string> failures;
    platform::ReplaceFilesInBackground(
        files, [&](const platform::EFileError& error) { failures.push_back(error.what()); });
    EXPECT_EQ(platform::ReadWholeFile(Path("Profile.txt")), "new");
    EXPECT_EQ(platform::ReadWholeFileOrThrow(Path("Profile.txt")), "new");
    EXPECT_TRUE(platform::FileExists(Path("Profile2.txt")));
    EXPECT_EQ(platform::ReadWholeFile(Path("Profile2.txt")), "fresh");
    EXPECT_EQ(OnDisk("Profile.txt"), "old") << "the writer is held before its renames";
    RenamesHeld = false;
    platform::WaitUntilWritesAreOnDisk();
    EXPECT_EQ(OnDisk("Profile.txt"), "new");
    EXPECT_EQ(OnDisk("Profile2.txt"), "fresh");
    EXPECT_TRUE(failures.empty());
}

// With the disk too slow to keep up (every fsync held), saving the same files again and again, in the
// background or waiting for the files to be in place, never waits for the disk: only the newest content of a
// file is still to be written or waited for.
TEST_F(SaveQueueTest, SavingTheSameFilesAgainAndAgainNeverWaitsForASlowDisk) {
    filehooks::HoldSyncs = true;
    auto saves = std::async(std::launch::async, [&] {
        for (int i = 0; i < 300; ++i) {
            std::string bytes = std::to_string(i);
            std::vector<platform::FileContent> set{{Path("a.txt"), bytes}, {Path("b.txt"), bytes}};
            if (i % 2 == 0)
                platform::ReplaceFilesInBackground(set, {});
            else
                platform::ReplaceFilesAtomically(set);
        }
    });
    bool finished = saves.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    filehooks::HoldSyncs = false;
    saves.wait();
    EXPECT_TRUE(finished) << "a save waited for the held disk";
    platform::WaitUntilWritesAreOnDisk();
    EXPECT_EQ(OnDisk("a.txt"), "299");
    EXPECT_EQ(OnDisk("b.txt"), "299");
}

std::atomic<int> FileRenames{0};
std::atomic<int> EndAtRename{0};
// Ends the process right before the rename numbered EndAtRename of a file of the set (the journal's own
// rename does not count).
void EndBeforeARename(const char*, const char* to) {
    if (std::string_view(to).ends_with("SaveSet.journal")) return;
    if (++FileRenames == EndAtRename) ::_exit(0);
}

// A run that ends between two renames of a set leaves files of two saves; the next start completes the set
// as its journal names it, and leaves nothing else behind.
TEST_F(SaveQueueTest, SetInterruptedBetweenItsRenamesIsCompletedAtTheNextStart) {
    const std::vector<std::string> names{"Profile.txt", "Profile2.txt", "Profile3.txt", "ZorvData.cfg"};
    for (int end = 2; end <= 4; ++end) {
        SCOPED_TRACE(end);
        std::vector<platform::FileContent> next;
        for (const std::string& name : names) {
            std::ofstream(root / name) << "old " << name;
            next.push_back({Path(name), "new " + name});
        }
        pid_t child = ::fork();
        if (child == 0) {
            EndAtRename = end;
            filehooks::BeforeRename = EndBeforeARename;
            platform::ReplaceFilesAtomically(next);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run did not end between renames";
        EXPECT_EQ(OnDisk(names[0]), "new " + names[0]);
        EXPECT_EQ(OnDisk(names[end - 1]), "old " + names[end - 1]);

        platform::FinishInterruptedSaves(root.string());
        for (const std::string& name : names)
            EXPECT_EQ(OnDisk(name), "new " + name);
        EXPECT_EQ(Names(), names);
    }
}

// A journal names only temporary files of this program's naming beside their own targets; anything else in
// it is not renamed anywhere.
TEST_F(SaveQueueTest, JournalCannotMoveOtherFiles) {
    std::ofstream(root / "notes.txt") << "notes";
    std::ofstream(root / "Profile.txt") << "profile";
    std::ofstream(root / "SaveSet.journal")
        << Path("notes.txt") << '\0' << Path("Profile.txt") << '\0' << Path("Profile.txt.tmp-AbC123") << '\0'
        << Path("Profile.txt.tmp-AbC12") << '\0';
    platform::FinishInterruptedSaves(root.string());
    EXPECT_EQ(OnDisk("notes.txt"), "notes");
    EXPECT_EQ(OnDisk("Profile.txt"), "profile");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Profile.txt", "notes.txt"}));
}

} // namespace
