/*
 * Gives each test an empty folder of its own under the system's temporary folder: SetUp makes it,
 * Path, Write and Read work on files inside it by name, and TearDown removes it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

// A fresh folder per test under the system's temporary folder, removed afterwards.
class PersistTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the suite and test names keep concurrent test programs and tests
        // apart; leftovers of an earlier run under the same name are removed first.
        root = std::filesystem::temp_directory_path() /
               ("brim-persist-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner permissions are added back to every entry and to the folder itself, so folders a
        // test made read-only can be removed; errors are ignored so that cleanup never fails a
        // test.
        for (auto& entry : std::filesystem::recursive_directory_iterator(root, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    std::string Path(const std::string& name) const { return (root / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::optional<std::string> Read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        // A file that cannot be opened gives nullopt, which keeps it apart from an empty file.
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::filesystem::path root;
};
