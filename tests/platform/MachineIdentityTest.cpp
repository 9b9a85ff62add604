/*
 * Compares the machine identity helpers with POSIX calls: the root volume number is f_fsid cut to
 * 32 bits, and the computer name is the host name's first 15 characters.
 */
#include "platform/system/MachineIdentity.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

namespace {

TEST(MachineIdentityTest, RootVolumeNumberIsTheLowHalfOfTheFileSystemId) {
    struct statvfs info {};
    ASSERT_EQ(::statvfs("/", &info), 0);
    EXPECT_EQ(platform::RootVolumeNumber(), static_cast<uint32_t>(info.f_fsid));
}

TEST(MachineIdentityTest, ComputerNameIsTheHostNameCutToFifteenCharacters) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(platform::ComputerName(), std::string(host).substr(0, 15));
}

} // namespace
