/*
 * Tests the platform file functions on POSIX. Paths written Windows-style, with backslashes and in
 * any letter case, resolve to the entries that exist. ReplaceFileAtomically and
 * ReplaceFilesAtomically leave each file either old or new and whole, and they write through
 * symbolic links. Failures are thrown as EFileError, whose code and message give the action, the
 * path and the system's reason. WriteFailures.h supplies the faults: a file size limit for a full
 * disk, a child process in a read-only folder, and a child killed at a chosen moment. DiskWriter,
 * FolderOfExecutable and ReadWholeFile are covered at the end.
 */
#include "platform/files/FileSystem.h"

#include "../persist/WriteFailures.h"
#include "platform/files/DiskWriterPosix.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    // Each test gets a folder named by process id and test name, holding Data/Textures/Ball.PNG
    // for the lookups.
    void SetUp() override {
        root = fs::temp_directory_path() / ("brim-fs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Data" / "Textures");
        std::ofstream(root / "Data" / "Textures" / "Ball.PNG") << "png";
    }
    void TearDown() override {
        // Gives the owner full rights on the root again, so that remove_all can enter and delete
        // whatever a test left.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    // Joins with '/' and leaves the relative part as written, backslashes included, for the
    // functions under test to resolve.
    std::string Path(const std::string& relative) const { return root.string() + "/" + relative; }
    fs::path root;
};

TEST_F(FileSystemTest, WindowsPathsFindFilesInAnyLetterCase) {
    for (const char* written :
         {"Data/Textures/Ball.PNG", "data\\textures\\ball.png", "DATA/Textures\\BALL.png"}) {
        SCOPED_TRACE(written);
        EXPECT_TRUE(platform::FileExists(Path(written)));
        // ResolvePath gives the path as it is on disk: in its real letter case and with '/'.
        EXPECT_EQ(platform::ResolvePath(Path(written)), Path("Data/Textures/Ball.PNG"));
    }
    EXPECT_TRUE(platform::DirectoryExists(Path("data\\TEXTURES")));
    // A folder does not count as a file, and a missing name is not found in any case.
    EXPECT_FALSE(platform::FileExists(Path("data\\textures")));
    EXPECT_FALSE(platform::FileExists(Path("data\\textures\\missing.png")));
}

TEST_F(FileSystemTest, MissingComponentsAreKeptAsWrittenForNewFiles) {
    // Data exists and is matched in its real case. NEW and file.txt do not exist, so they keep the
    // case they were written in.
    EXPECT_EQ(platform::ResolvePath(Path("data\\NEW\\file.txt")), Path("Data/NEW/file.txt"));
    // CreateFolders resolves the same way, making NEW and deeper inside the existing Data.
    ASSERT_TRUE(platform::CreateFolders(Path("data\\NEW\\deeper")));
    EXPECT_TRUE(fs::is_directory(root / "Data" / "NEW" / "deeper"));
}

TEST_F(FileSystemTest, ListFolderGivesEntryNamesOnly) {
    std::ofstream(root / "Data" / "a.txt") << "a";
    auto names = platform::ListFolder(Path("data"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Textures", "a.txt"}));
    // A missing folder lists as empty instead of failing.
    EXPECT_TRUE(platform::ListFolder(Path("nowhere")).empty());
}

TEST_F(FileSystemTest, ListFolderListsInWindowsOrderAndCaseMatchesPickTheFirst) {
    for (const char* name : {"b", "A", "C", "_x", "a2"})
        fs::create_directories(root / "History" / name);
    // Names compare without regard to case, '_' sorts after the letters, and a name comes before
    // the longer names it begins, so 'b' precedes 'B2_'.
    EXPECT_EQ(platform::ListFolder(Path("History")), (std::vector<std::string>{"A", "a2", "b", "C", "_x"}));
    fs::create_directories(root / "Splash");
    for (const char* name : {"c", "_", "B2_", "b", "A"})
        std::ofstream(root / "Splash" / name) << "x";
    EXPECT_EQ(platform::ListFolder(Path("Splash")), (std::vector<std::string>{"A", "b", "B2_", "c", "_"}));
    for (const char* name : {"Data", "DATA", "dATa"})
        fs::create_directories(root / "Several" / name);
    // Of the three names that differ only in case, DATA, the one with the smallest bytes, comes
    // first and is the one resolved.
    EXPECT_EQ(platform::ResolvePath(Path("several/data")), Path("Several/DATA"));
}

TEST_F(FileSystemTest, ReplaceFileAtomicallyReplacesWholeAndLeavesNoTemporaryFile) {
    std::string target = Path("Data/GameParams.txt");
    platform::ReplaceFileAtomically(target, "old contents");
    // The same file is written again through another spelling of its path. The embedded zero byte
    // shows that the content is taken by length.
    platform::ReplaceFileAtomically(Path("data\\gameparams.txt"), std::string("new\0bytes", 9));
    EXPECT_EQ(platform::ReadWholeFile(target), std::string("new\0bytes", 9));
    size_t entries = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(root / "Data"))
        ++entries;
    // Only the two entries remain, so no temporary file was left beside the target.
    EXPECT_EQ(entries, 2u); // Textures and GameParams.txt
}

TEST_F(FileSystemTest, FailedReplaceKeepsTheOldFile) {
    // The superuser can write despite the folder's permissions, so the failure could not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    std::string target = Path("Data/Profile.txt");
    platform::ReplaceFileAtomically(target, "player one");
    // With write permission removed from the folder, no new file can be made in it, while the old
    // one stays readable.
    fs::permissions(root / "Data", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THROW(platform::ReplaceFileAtomically(target, "lost"), std::system_error);
    fs::permissions(root / "Data", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(platform::ReadWholeFile(target), "player one");
}

TEST_F(FileSystemTest, ReplaceKeepsPermissionsOfTheOldFile) {
    std::string target = Path("Data/mode.txt");
    platform::ReplaceFileAtomically(target, "a");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    platform::ReplaceFileAtomically(target, "b");
    // Masking with perms::all compares only the permission bits. The replaced file keeps owner
    // read and write only.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileSystemTest, WritesThroughSymbolicLinksToTheirTargets) {
    fs::create_directories(root / "elsewhere");
    std::ofstream(root / "elsewhere" / "kept.txt") << "old";
    fs::create_symlink(root / "elsewhere" / "kept.txt", root / "absolute.txt");
    fs::create_symlink("elsewhere/kept.txt", root / "relative.txt");
    fs::create_symlink("relative.txt", root / "chain.txt");
    // dangling.txt points at a file that does not exist yet; writing through it creates that file.
    fs::create_symlink("elsewhere/new.txt", root / "dangling.txt");
    struct Case {
        const char* link;
        const char* target;
    };
    for (const Case& c :
         {Case{"absolute.txt", "elsewhere/kept.txt"}, Case{"relative.txt", "elsewhere/kept.txt"},
          Case{"chain.txt", "elsewhere/kept.txt"}, Case{"dangling.txt", "elsewhere/new.txt"}}) {
        SCOPED_TRACE(c.link);
        platform::ReplaceFileAtomically(Path(c.link), std::string("through ") + c.link);
        // The link itself stays a link, and the content lands in the file at the end of the chain.
        EXPECT_TRUE(fs::is_symlink(root / c.link));
        EXPECT_EQ(platform::ReadWholeFile(Path(c.target)), std::string("through ") + c.link);
    }
    fs::create_symlink("loop-b", root / "loop-a");
    fs::create_symlink("loop-a", root / "loop-b");
    try {
        platform::ReplaceFileAtomically(Path("loop-a"), "x");
        FAIL() << "a loop of links was written";
    } catch (const platform::EFileError& error) {
        // Two links pointing at each other end in the too-many-levels error instead of a write.
        EXPECT_EQ(error.code(), std::errc::too_many_symbolic_link_levels);
    }
}

// Every failure names what could not be done, the file, and the system's own reason; the old file stays whole
// and nothing is left beside it.
TEST_F(FileSystemTest, FailuresGiveTheSystemsReasonAndKeepTheOldFile) {
    std::string target = Path("Data/Profile.txt");
    platform::ReplaceFileAtomically(target, "player one");
    std::ofstream(root / "Data" / "file") << "a file where a folder should be";
    // Requires the action to throw EFileError with the given code and exactly the given message.
    auto expectFailure = [&](const std::function<void()>& action, std::errc code, const std::string& text) {
        try {
            action();
            ADD_FAILURE() << "no failure for " << text;
        } catch (const platform::EFileError& error) {
            EXPECT_EQ(error.code(), code) << error.what();
            EXPECT_EQ(std::string(error.what()), text);
        }
    };
    expectFailure([&] { platform::ReplaceFileAtomically(Path("Data/missing/x.txt"), "x"); },
                  std::errc::no_such_file_or_directory,
                  "Cannot write the file \"" + Path("Data/missing/x.txt") + "\": No such file or directory");
    // The folder that could not be made is named as Data/file, the part in the way, and not as the
    // full path asked for.
    expectFailure([&] { platform::CreateFoldersOrThrow(Path("Data/file/deeper")); },
                  std::errc::not_a_directory,
                  "Cannot create the folder \"" + Path("Data/file") + "\": Not a directory");
    expectFailure([&] { platform::CreateFoldersOrThrow(Path("Data/file")); }, std::errc::not_a_directory,
                  "Cannot create the folder \"" + Path("Data/file") + "\": Not a directory");
    // Under a 4-byte file size limit, the 21-byte content fails with EFBIG.
    WithFullDisk(4, [&] {
        expectFailure([&] { platform::ReplaceFileAtomically(target, "too long for the disk"); },
                      std::errc::file_too_large, "Cannot write the file \"" + target + "\": File too large");
    });
    // As an ordinary user, whom the folder's permissions stop (the tests may run as the superuser).
    int result = InReadOnlyFolder((root / "Data").c_str(), [&] {
        try {
            platform::ReplaceFileAtomically(target, "lost");
        } catch (const platform::EFileError& error) {
            bool right =
                error.code() == std::errc::permission_denied &&
                std::string(error.what()) == "Cannot write the file \"" + target + "\": Permission denied";
            // Runs in the child, whose exit code becomes result: 0 for the expected error, 1 for a
            // different one, and 2 below if the write succeeded.
            return right ? 0 : 1;
        }
        return 2;
    });
    EXPECT_EQ(result, 0);
    // The old content survives both the full disk and the read-only folder.
    EXPECT_EQ(platform::ReadWholeFile(target), "player one");
    std::vector<std::string> names = platform::ListFolder(Path("Data"));
    std::sort(names.begin(), names.end());
    // No temporary file from any of the failed writes remains in Data.
    EXPECT_EQ(names, (std::vector<std::string>{"Profile.txt", "Textures", "file"}));
}

// Killed at any moment of a save, a process leaves each file old or new, whole. Its content is written to an
// unnamed file, which gets a name only for the instant before its rename; a name left by a kill in that
// instant is not held by anyone and goes with the next clean-up of the folder.
TEST_F(FileSystemTest, KillDuringSavesLeavesWholeFilesAndNothingToKeep) {
    // Two versions of different lengths and letters, so a mixed or cut file equals neither of
    // them.
    const std::string first(50000, 'a'), second(70000, 'b');
    std::vector<platform::FileContent> old{{Path("Data/one.txt"), first}, {Path("Data/two.txt"), first}};
    std::vector<platform::FileContent> next{{Path("Data/one.txt"), second}, {Path("Data/two.txt"), second}};
    platform::ReplaceFilesAtomically(old);
    // Kill delays from 0 to 8 ms, to land at different points in the loop of saves.
    for (useconds_t delay : {0, 200, 500, 1000, 2000, 3000, 5000, 8000}) {
        SCOPED_TRACE(delay);
        bool toggle = false;
        // The child alternates between the two sets until it is killed. toggle is the child's own
        // copy after fork.
        KillInTheMiddle(delay, [&] {
            platform::ReplaceFilesAtomically(toggle ? old : next);
            toggle = !toggle;
        });
        for (const char* name : {"Data/one.txt", "Data/two.txt"}) {
            std::optional<std::string> bytes = platform::ReadWholeFile(Path(name));
            EXPECT_TRUE(bytes == first || bytes == second) << name;
        }
        // Clears any temporary name a kill left behind, after which only the two files and
        // Textures remain.
        platform::FinishInterruptedSaves(Path("Data"));
        std::vector<std::string> names = platform::ListFolder(Path("Data"));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Textures", "one.txt", "two.txt"}));
    }
}

TEST_F(FileSystemTest, StaleTemporaryFilesOfThisProgramAreRemoved) {
    // Of these names, only those ending in '.tmp-' and six more characters are taken as temporary
    // files; notes.tmp- and notes.tmp-toolong are kept.
    for (const char* name : {"Profile.txt", "Profile.txt.tmp-AbC123", "Profile.txt.tmp-saving", "notes.tmp-",
                             "notes.tmp-toolong", "x.tmp-123456"})
        std::ofstream(root / "Data" / name) << "x";
    // A save going on in another copy of the game holds its temporary file locked.
    int held = ::open((root / "Data" / "Profile.txt.tmp-saving").c_str(), O_RDONLY | O_CLOEXEC);
    // An exclusive flock marks the file as belonging to a save in progress, so it must survive the
    // clean-up.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Given in lowercase, the folder still resolves to Data.
    platform::FinishInterruptedSaves(Path("data"));
    ::close(held);
    std::vector<std::string> names = platform::ListFolder(Path("Data"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Profile.txt", "Profile.txt.tmp-saving", "Textures",
                                               "notes.tmp-", "notes.tmp-toolong"}));
}

// What goes wrong while waiting for the disk is reported in the order the files were written, before the
// wait ends.
TEST(DiskWriter, ReportsFailuresInOrderBeforeTheWaitEnds) {
    // Its thread outlives the test.
    platform::DiskWriter& writer = *new platform::DiskWriter;
    // Static, so that the report function, which captures nothing, can reach them.
    static std::mutex mutex;
    static std::vector<std::string> reports;
    writer.SetFailureReport([](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(text);
    });
    auto folder = fs::temp_directory_path().string();
    for (int i = 0; i < 100; ++i)
        writer.Add({-1, folder, "file" + std::to_string(i)});
    // The last entry fails twice, first for its file and then for its folder, which does not
    // exist: reports 101 and 102.
    writer.Add({-1, "/no/such/folder", "last"});
    // All 102 reports must be in, in the order the entries were added, by the time WaitUntilDone
    // returns.
    writer.WaitUntilDone();
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(reports.size(), 102u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(reports[i],
                  "Cannot write the file \"file" + std::to_string(i) + "\" to the disk: Bad file descriptor");
    EXPECT_EQ(reports[100], "Cannot write the file \"last\" to the disk: Bad file descriptor");
    EXPECT_EQ(
        reports[101],
        "Cannot open the folder \"/no/such/folder\" to write it to the disk: No such file or directory");
}

TEST(ProgramFolder, IsTheFolderOfTheExecutableAsInvoked) {
    // The folder keeps its trailing slash, and '..' is resolved: /games/ball/../ball gives
    // /games/ball/.
    EXPECT_EQ(platform::FolderOfExecutable("/games/ball/brim"), "/games/ball/");
    EXPECT_EQ(platform::FolderOfExecutable("/games/ball/../ball/brim"), "/games/ball/");
    std::string relative = platform::FolderOfExecutable("./bin/brim");
    // A relative path is taken from the current folder.
    EXPECT_EQ(relative, fs::current_path().string() + "/bin/");
    platform::SetProgramFolder("/tmp");
    // The value given to SetProgramFolder comes back with a trailing slash added.
    EXPECT_EQ(platform::ProgramFolder(), "/tmp/");
}

} // namespace

TEST(ReadWholeFile, ReportsWhyAFileCannotBeRead) {
    auto folder = fs::temp_directory_path();
    // Reading a folder gives no value instead of throwing.
    EXPECT_FALSE(platform::ReadWholeFile(folder.string()).has_value());
    try {
        // The OrThrow form gives the reason as the error code: no such file here, and is a
        // directory for a folder below.
        platform::ReadWholeFileOrThrow((folder / "brim-no-such-file").string());
        FAIL() << "a missing file was read";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    try {
        platform::ReadWholeFileOrThrow(folder.string());
        FAIL() << "a folder was read as a file";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::is_a_directory);
    }
}
