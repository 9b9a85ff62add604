/*
 * Compares KernelIdentity, TotalPhysicalMemory and TotalFreeDiskBytes with what Linux reports
 * through /proc and std::filesystem.
 */
#include "platform/system/SystemQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Returns the file's first line without its line end, or an empty string if the file cannot be
// read.
std::string FirstLineOf(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

} // namespace

TEST(SystemQueries, KernelIdentityIsTheRunningKernel) {
    auto kernel = platform::KernelIdentity();
    ASSERT_TRUE(kernel.has_value());
    EXPECT_EQ(kernel->SystemName, FirstLineOf("/proc/sys/kernel/ostype"));
    EXPECT_EQ(kernel->Release, FirstLineOf("/proc/sys/kernel/osrelease"));
}

TEST(SystemQueries, TotalMemoryIsWholePages) {
    auto memory = platform::TotalPhysicalMemory();
    ASSERT_TRUE(memory.has_value());
    // The total must be at least 64 MiB and a whole number of KiB.
    EXPECT_GT(*memory, uint64_t{64} << 20);
    EXPECT_EQ(*memory % 1024, 0u);
}

TEST(SystemQueries, FreeDiskBytesTakeWindowsStylePaths) {
    std::string folder = std::filesystem::temp_directory_path().string();
    std::string windowsStyle = folder;
    // Slashes become backslashes and a trailing backslash is added, so TotalFreeDiskBytes must
    // translate the path before it queries the disk.
    std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
    auto available = std::filesystem::space(folder).available;
    auto free = platform::TotalFreeDiskBytes(windowsStyle + "\\");
    ASSERT_TRUE(free.has_value());
    // The free figure includes what is kept for the superuser; others may write a little in between.
    EXPECT_GE(*free + (uint64_t{64} << 20), available);
}

TEST(SystemQueries, FreeDiskBytesOfAMissingFolderAreUnknown) {
    // A folder that does not exist gives no value rather than zero.
    EXPECT_FALSE(platform::TotalFreeDiskBytes("/no/such/folder/for/brim").has_value());
}
