#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("brim-fs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Data" / "Textures");
        std::ofstream(root / "Data" / "Textures" / "Ball.PNG") << "png";
    }
    void TearDown() override {
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    std::string Path(const std::string& relative) const { return root.string() + "/" + relative; }
    fs::path root;
};

TEST_F(FileSystemTest, WindowsPathsFindFilesInAnyLetterCase) {
    for (const char* written : {"Data/Textures/Ball.PNG", "data\\textures\\ball.png", "DATA/Textures\\BALL.png"}) {
        SCOPED_TRACE(written);
        EXPECT_TRUE(platform::FileExists(Path(written)));
        EXPECT_EQ(platform::ResolvePath(Path(written)), Path("Data/Textures/Ball.PNG"));
    }
    EXPECT_TRUE(platform::DirectoryExists(Path("data\\TEXTURES")));
    EXPECT_FALSE(platform::FileExists(Path("data\\textures")));
    EXPECT_FALSE(platform::FileExists(Path("data\\textures\\missing.png")));
}

TEST_F(FileSystemTest, MissingComponentsAreKeptAsWrittenForNewFiles) {
    EXPECT_EQ(platform::ResolvePath(Path("data\\NEW\\file.txt")), Path("Data/NEW/file.txt"));
    ASSERT_TRUE(platform::CreateFolders(Path("data\\NEW\\deeper")));
    EXPECT_TRUE(fs::is_directory(root / "Data" / "NEW" / "deeper"));
}

TEST_F(FileSystemTest, ListFolderGivesEntryNamesOnly) {
    std::ofstream(root / "Data" / "a.txt") << "a";
    auto names = platform::ListFolder(Path("data"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Textures", "a.txt"}));
    EXPECT_TRUE(platform::ListFolder(Path("nowhere")).empty());
}

TEST_F(FileSystemTest, ReplaceFileAtomicallyReplacesWholeAndLeavesNoTemporaryFile) {
    std::string target = Path("Data/GameParams.txt");
    platform::ReplaceFileAtomically(target, "old contents");
    platform::ReplaceFileAtomically(Path("data\\gameparams.txt"), std::string("new\0bytes", 9));
    EXPECT_EQ(platform::ReadWholeFile(target), std::string("new\0bytes", 9));
    size_t entries = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(root / "Data")) ++entries;
    EXPECT_EQ(entries, 2u); // Textures and GameParams.txt
}

TEST_F(FileSystemTest, FailedReplaceKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    std::string target = Path("Data/Profile.txt");
    platform::ReplaceFileAtomically(target, "player one");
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
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ProgramFolder, IsTheFolderOfTheExecutableAsInvoked) {
    EXPECT_EQ(platform::FolderOfExecutable("/games/ball/brim"), "/games/ball/");
    EXPECT_EQ(platform::FolderOfExecutable("/games/ball/../ball/brim"), "/games/ball/");
    std::string relative = platform::FolderOfExecutable("./bin/brim");
    EXPECT_EQ(relative, fs::current_path().string() + "/bin/");
    platform::SetProgramFolder("/tmp");
    EXPECT_EQ(platform::ProgramFolder(), "/tmp/");
}

} // namespace

TEST(ReadWholeFile, ReportsWhyAFileCannotBeRead) {
    auto folder = fs::temp_directory_path();
    EXPECT_FALSE(platform::ReadWholeFile(folder.string()).has_value());
    try {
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
