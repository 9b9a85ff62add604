#include "platform/files/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class UserFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process is shared by the tests of the run, and TearDown removes it after
        // each one.
        tools = fs::temp_directory_path() / ("brim-folders-" + std::to_string(::getpid()));
        fs::create_directories(tools);
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        fs::remove_all(tools);
    }
    void Set(const std::string& name, const char* value) {
        // Only the first Set of a name records the old value, so later Sets cannot overwrite the
        // value that TearDown restores.
        if (!saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    // A stand-in xdg-user-dir that prints "/docs/<its argument>".
    void InstallXdgUserDir() {
        fs::path script = tools / "xdg-user-dir";
        std::ofstream(script) << "#!/bin/sh\necho \"/docs/$1\"\n";
        // owner_all makes the script executable; PATH then holds only this folder, so the lookup
        // finds this script and no system copy.
        fs::permissions(script, fs::perms::owner_all);
        Set("PATH", tools.c_str());
    }

    std::map<std::string, std::optional<std::string>> saved;
    fs::path tools;
};

TEST_F(UserFoldersTest, AppDataComesFromAppDataThenXdgDataHomeThenHome) {
    Set("HOME", "/home/u");
    Set("APPDATA", "/roaming");
    Set("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(platform::AppDataFolder(), "/roaming");
    Set("APPDATA", std::string(300, 'a').c_str());
    // An APPDATA of 300 characters comes back cut to 255.
    EXPECT_EQ(platform::AppDataFolder(), std::string(255, 'a'));
    Set("APPDATA", nullptr);
    EXPECT_EQ(platform::AppDataFolder(), "/xdg/data");
    // An empty XDG_DATA_HOME counts as unset and falls back to HOME plus .local/share; without
    // HOME the result is empty.
    Set("XDG_DATA_HOME", "");
    EXPECT_EQ(platform::AppDataFolder(), "/home/u/.local/share");
    Set("HOME", nullptr);
    EXPECT_EQ(platform::AppDataFolder(), "");
}

TEST_F(UserFoldersTest, AppDataIsSetForScriptsWhenTheEnvironmentHasNone) {
    Set("HOME", "/home/u");
    Set("XDG_DATA_HOME", "/xdg/data");
    Set("APPDATA", "/roaming");
    platform::ProvideAppDataVariable();
    EXPECT_STREQ(std::getenv("APPDATA"), "/roaming");
    Set("APPDATA", nullptr);
    platform::ProvideAppDataVariable();
    EXPECT_STREQ(std::getenv("APPDATA"), "/xdg/data");
    // An empty APPDATA is replaced as well, here from HOME, since XDG_DATA_HOME is now unset.
    Set("APPDATA", "");
    Set("XDG_DATA_HOME", nullptr);
    platform::ProvideAppDataVariable();
    EXPECT_STREQ(std::getenv("APPDATA"), "/home/u/.local/share");
}

TEST_F(UserFoldersTest, DocumentsComeFromTheVariableThenXdgUserDirThenHome) {
    Set("HOME", "/home/u");
    InstallXdgUserDir();
    Set("XDG_DOCUMENTS_DIR", "/my/docs/");
    // The trailing slash of XDG_DOCUMENTS_DIR is trimmed.
    EXPECT_EQ(platform::DocumentsFolder(), "/my/docs");
    Set("XDG_DOCUMENTS_DIR", nullptr);
    // With the variable unset the script answers, which shows that DocumentsFolder passes
    // DOCUMENTS as its argument.
    EXPECT_EQ(platform::DocumentsFolder(), "/docs/DOCUMENTS");
    // With no xdg-user-dir on PATH, the answer is HOME plus Documents.
    Set("PATH", "/nonexistent");
    EXPECT_EQ(platform::DocumentsFolder(), "/home/u/Documents");
}

} // namespace
