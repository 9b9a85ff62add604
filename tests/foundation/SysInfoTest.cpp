/*
 * Tests the system information texts. MegabytesText turns bytes into whole mebibytes with " Mb",
 * and OSReleasePrettyName reads PRETTY_NAME from os-release text. KernelBuildNumber and
 * LinuxOSText turn a kernel release into a name ending in "(Build N)". GatherSysInfo is checked
 * against /proc, std::filesystem::space and /etc/os-release on the running machine.
 */
#include "foundation/SysInfo.h"
#include "foundation/LinuxVer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The first number on the line of /proc/meminfo or /proc/sys file that starts with the key.
std::string FirstLineStartingWith(const std::string& path, std::string_view key) {
    // Returns the whole matching line, or an empty string when the file cannot be opened or no
    // line matches; an empty key matches the first line.
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with(key)) return line;
    return {};
}

// Checks that the text is only digits followed by " Mb". find_first_not_of stops at the space, so
// the digit count must equal the length minus three.
uint64_t MegabytesOf(const std::string& text) {
    EXPECT_TRUE(text.ends_with(" Mb")) << text;
    std::size_t digits = text.find_first_not_of("0123456789");
    EXPECT_GT(digits, 0u) << text;
    EXPECT_EQ(digits, text.size() - 3) << text;
    return std::stoull(text.substr(0, digits));
}

} // namespace

TEST(SysInfo, MegabytesDropTheFraction) {
    // Bytes are divided by 1048576 and the remainder dropped: 1048575 gives 0, and UINT64_MAX
    // gives 2^44 - 1 = 17592186044415.
    const std::pair<uint64_t, std::string_view> cases[] = {
        {0, "0 Mb"},
        {1048575, "0 Mb"},
        {1048576, "1 Mb"},
        {2147483647, "2047 Mb"},
        {uint64_t{1} << 32, "4096 Mb"},
        {(uint64_t{5} << 40) + 3, "5242880 Mb"},
        {UINT64_MAX, "17592186044415 Mb"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(MegabytesText(bytes), text) << bytes;
}

TEST(SysInfo, OSReleasePrettyNameLosesItsQuotes) {
    // Inside double quotes a backslash escapes a quote, dollar or backslash; single quotes keep
    // the text as written, so \' stays. Lines starting with '#' are skipped, the key must match
    // whole, and an empty value counts as absent.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\nPRETTY_NAME='Fedora Linux 39 (Workstation Edition)'",
         "Fedora Linux 39 (Workstation Edition)"},
        {"ID=alpine\nPRETTY_NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"Ubuntu 22.04.4 LTS\"\r\nNAME=\"Ubuntu\"\r\n", "Ubuntu 22.04.4 LTS"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" to \\$HOME \\\\ here\"", "Say \"hi\" to $HOME \\ here"},
        {"PRETTY_NAME='it\\'s'", "it\\'s"},
        {"  PRETTY_NAME=\"Indented\"  \n", "Indented"},
        {"#PRETTY_NAME=\"Commented\"\nPRETTY_NAME=\"Real\"\n", "Real"},
        {"OLD_PRETTY_NAME=\"Other key\"\n", std::nullopt},
        {"NAME=\"Debian GNU/Linux\"\nID=debian\n", std::nullopt},
        {"PRETTY_NAME=\"\"\n", std::nullopt},
        {"PRETTY_NAME=\n", std::nullopt},
        {"", std::nullopt},
        {std::string_view("\0\x01\xff\n=\"", 6), std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(OSReleasePrettyName(text), expected) << text;
}

TEST(SysInfo, LinuxOSTextHasTheShapeOfAWindowsNameWithADecimalBuild) {
    // The build is major times 10000 plus minor times 100 plus patch, so 6.18.44 gives 61844. A
    // PRETTY_NAME replaces the kernel name in front.
    EXPECT_EQ(LinuxOSText("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Linux", "6.18.44-fc-v1607"),
              "Debian GNU/Linux 12 (bookworm) (Build 61844)");
    // Without a distribution name the kernel names the system.
    EXPECT_EQ(LinuxOSText(std::nullopt, "Linux", "6.1.0-18-amd64"), "Linux (Build 60100)");
    EXPECT_EQ(LinuxOSText("NAME=Debian\n", "Linux", "6.1.0"), "Linux (Build 60100)");
}

TEST(SysInfo, KernelBuildNumberReadsTheLeadingVersionNumbers) {
    // Missing parts count as zero, and reading stops at the first character that is not a digit or
    // dot. The patch is added without a cap: 4.19.325 gives 40000 + 1900 + 325 = 42225.
    const std::pair<std::string_view, uint64_t> cases[] = {
        {"6.18.44-fc-v1607", 61844}, {"6.1.0-18-amd64", 60100}, {"5.15", 51500}, {"4.19.325", 42225},
        {"6", 60000},                {"6.2-rc1", 60200},        {"", 0},         {"unknown", 0},
    };
    for (const auto& [release, number] : cases)
        EXPECT_EQ(KernelBuildNumber(release), number) << release;
}

TEST(SysInfo, GathersThisMachinesTexts) {
    auto folder = std::filesystem::temp_directory_path();
    TSysInfoTexts texts = GatherSysInfo(folder.string() + "/");

    EXPECT_FALSE(texts.Processor.empty());

    // /proc/meminfo gives the same total in kB.
    std::string memTotal = FirstLineStartingWith("/proc/meminfo", "MemTotal:");
    ASSERT_FALSE(memTotal.empty());
    // The MemTotal line is in kB; kB times 1024 shifted right by 20 equals kB shifted right by 10,
    // the same mebibytes.
    uint64_t kilobytes = std::stoull(memTotal.substr(memTotal.find_first_of("0123456789")));
    EXPECT_EQ(MegabytesOf(texts.TotalMemory), kilobytes >> 10);

    // Free space counts the blocks kept for the superuser, so it is the file system's free figure, not the
    // user's available one. Other programs write meanwhile: allow some drift.
    auto space = std::filesystem::space(folder);
    uint64_t freeMb = MegabytesOf(texts.FreeHDSpace);
    EXPECT_NEAR(static_cast<double>(freeMb), static_cast<double>(space.free >> 20), 256.0);
    EXPECT_GE(freeMb + 256, space.available >> 20);

    std::string release = FirstLineStartingWith("/proc/sys/kernel/osrelease", "");
    ASSERT_FALSE(release.empty());
    // Whatever name comes first, the OS text must end with the build number of the running
    // kernel's release.
    EXPECT_TRUE(texts.OS.ends_with(" (Build " + std::to_string(KernelBuildNumber(release)) + ")")) << texts.OS;
    std::ifstream osReleaseFile("/etc/os-release");
    if (osReleaseFile) {
        std::string osRelease((std::istreambuf_iterator<char>(osReleaseFile)),
                              std::istreambuf_iterator<char>());
        // The prefix is checked only when os-release holds a usable PRETTY_NAME; otherwise it
        // comes from the kernel name and is not checked here.
        if (auto name = OSReleasePrettyName(osRelease)) {
            EXPECT_TRUE(texts.OS.starts_with(*name + " (Build ")) << texts.OS;
        }
    }
}

TEST(SysInfo, UnknownVolumeLeavesTheFreeSpaceEmpty) {
    // A folder that does not exist empties only the free space text; the memory and OS texts are
    // still filled.
    TSysInfoTexts texts = GatherSysInfo("/no/such/folder/for/brim/");
    EXPECT_EQ(texts.FreeHDSpace, "");
    EXPECT_FALSE(texts.TotalMemory.empty());
    EXPECT_FALSE(texts.OS.empty());
}
