/*
 * Checks that a folder lock is held by one holder at a time, whether the rival is in this process
 * or a forked child, that it passes on once the first lock is replaced by an empty one, and that
 * it leaves the folder empty and throws EFileError for a missing folder.
 */
#include "platform/files/FolderLock.h"

#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// A folder is held by one lock at a time, in this process or another, until that lock goes; taking it writes
// nothing into it.
TEST(FolderLock, HoldsTheFolderForOneHolderAtATime) {
    // The process id in the name keeps test runs started side by side from sharing one folder.
    fs::path folder = fs::temp_directory_path() / ("brim-lock-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        platform::FolderLock first;
        ASSERT_TRUE(first.Take(folder.string()));
        EXPECT_EQ(first.Folder(), folder.string());
        platform::FolderLock second;
        EXPECT_FALSE(second.Take(folder.string()));
        EXPECT_TRUE(second.Folder().empty());

        pid_t child = ::fork();
        // The child exits with 1 only if it got the lock, so an exit status of 0 means the lock
        // was refused across processes; _exit skips the parent's destructors and test teardown in
        // the child.
        if (child == 0) ::_exit(platform::FolderLock().Take(folder.string()) ? 1 : 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process took the folder";

        // Overwriting with an empty lock ends the first hold, which is why the second lock can
        // take the folder on the next line.
        first = platform::FolderLock();
        EXPECT_TRUE(second.Take(folder.string()));
        EXPECT_TRUE(platform::ListFolder(folder.string()).empty());
    }
    // Both locks left scope above, so a fresh lock succeeds; being a temporary, it lets go at the
    // end of the statement.
    EXPECT_TRUE(platform::FolderLock().Take(folder.string()));
    EXPECT_THROW(platform::FolderLock().Take((folder / "missing").string()), platform::EFileError);
    fs::remove_all(folder);
}
