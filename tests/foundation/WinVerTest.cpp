/*
 * Tests WindowsOSName, which builds a Windows product name from a version record and a hotfix
 * flag. The helpers fill a TOSVersionRecord field by field, and ExpectNames prints the record
 * whenever a name differs. Platform 0 names Win32s, 1 the 9x family and 2 NT; platform 3 gives an
 * empty name.
 */
#include "foundation/WinVer.h"

#include <gtest/gtest.h>

namespace {

TOSVersionRecord Version(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build,
                         std::string servicePack, uint8_t productType = 0, uint16_t suiteMask = 0) {
    TOSVersionRecord version;
    version.PlatformId = platform;
    version.MajorVersion = major;
    version.MinorVersion = minor;
    version.BuildNumber = build;
    version.ServicePack = std::move(servicePack);
    version.ProductType = productType;
    version.SuiteMask = suiteMask;
    return version;
}

// With Size set to PlainVersionRecordSize, the product type and suite mask are not used, so no
// edition appears in the name.
TOSVersionRecord Plain(TOSVersionRecord version) {
    version.Size = PlainVersionRecordSize;
    return version;
}

struct Case {
    TOSVersionRecord version;
    bool hotfix;
    std::string_view expected;
};

void ExpectNames(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsOSName(c.version, c.hotfix), c.expected)
            << "platform " << c.version.PlatformId << ", " << c.version.MajorVersion << "."
            << c.version.MinorVersion << ", type " << int{c.version.ProductType} << ", suite "
            << c.version.SuiteMask << ", \"" << c.version.ServicePack << "\"";
    }
}

} // namespace

TEST(WinVer, NamesWindows9xAndWin32s) {
    // On platform 1 the service pack text's second character picks the release: " B" or " C" make
    // Windows 95 OSR2, and " A" makes 98 SE, which "A" without the space does not. Minor versions
    // 0, 10 and 90 name 95, 98 and Millennium Edition; other minor versions give an empty name.
    ExpectNames({
        {Version(0, 3, 10, 0, ""), false, "Microsoft Win32s"},
        {Version(0, 3, 11, 0, "Win32s 1.3"), true, "Microsoft Win32s"},
        {Version(1, 4, 0, 950, ""), false, "Microsoft Windows 95"},
        {Version(1, 4, 0, 950, " A"), false, "Microsoft Windows 95"},
        {Version(1, 4, 0, 1111, " B"), false, "Microsoft Windows 95 OSR2"},
        {Version(1, 4, 0, 1212, " C"), false, "Microsoft Windows 95 OSR2"},
        {Version(1, 4, 10, 1998, ""), false, "Microsoft Windows 98"},
        {Version(1, 4, 10, 2222, " A "), false, "Microsoft Windows 98 SE"},
        {Version(1, 4, 10, 2222, "A"), false, "Microsoft Windows 98"},
        {Version(1, 4, 90, 3000, " "), false, "Microsoft Windows Millennium Edition"},
        {Version(1, 4, 20, 0, ""), false, ""},
        {Version(1, 5, 0, 0, ""), false, ""},
        {Version(3, 5, 1, 2600, "Service Pack 2", 1), false, ""},
    });
}

TEST(WinVer, NamesWorkstations) {
    // Product type 1 is a workstation: suite bit 0x0200 gives "Home Edition", otherwise
    // "Professional". Version 5.1 is XP and 5.0 is 2000, while other versions show "NT". The
    // service pack and build follow after a space, so an empty pack leaves two spaces.
    ExpectNames({
        {Version(2, 5, 1, 2600, "Service Pack 2", 1), false,
         "Microsoft Windows XP Professional Service Pack 2 (Build 2600)"},
        {Version(2, 5, 1, 2600, "", 1), false, "Microsoft Windows XP Professional  (Build 2600)"},
        {Version(2, 5, 1, 2600, "Service Pack 1", 1, 0x0200), false,
         "Microsoft Windows XP Home Edition Service Pack 1 (Build 2600)"},
        {Version(2, 5, 0, 2195, "Service Pack 4", 1), false,
         "Microsoft Windows 2000 Professional Service Pack 4 (Build 2195)"},
        {Version(2, 6, 1, 7601, "Service Pack 1", 1, 0x0100), false,
         "Microsoft Windows NT Professional Service Pack 1 (Build 7601)"},
        {Version(2, 10, 0, 19045, "", 1, 0x0300), false, "Microsoft Windows NT Home Edition  (Build 19045)"},
    });
}

TEST(WinVer, NamesNT4AndItsServicePack6a) {
    // For NT 4.0 a true hotfix flag turns "Service Pack 6", in any letter case, into "Service Pack
    // 6a" in standard casing. Product type 3 makes it Server, and the 0x0200 bit adds no Home
    // Edition here.
    ExpectNames({
        {Version(2, 4, 0, 1381, "Service Pack 6", 1), true,
         "Microsoft Windows NT Workstation 4.0 Service Pack 6a (Build 1381)"},
        {Version(2, 4, 0, 1381, "SERVICE PACK 6", 1, 0x0200), true,
         "Microsoft Windows NT Workstation 4.0 Service Pack 6a (Build 1381)"},
        {Version(2, 4, 0, 1381, "Service Pack 6", 1), false,
         "Microsoft Windows NT Workstation 4.0 Service Pack 6 (Build 1381)"},
        {Version(2, 4, 0, 1381, "Service Pack 5", 1), true,
         "Microsoft Windows NT Workstation 4.0 Service Pack 5 (Build 1381)"},
        {Version(2, 4, 0, 1381, "Service Pack 6", 3), true,
         "Microsoft Windows NT Server 4.0 Service Pack 6a (Build 1381)"},
        // Only NT 4.0 knows the hotfix key.
        {Version(2, 5, 1, 2600, "Service Pack 6", 1), true,
         "Microsoft Windows XP Professional Service Pack 6 (Build 2600)"},
    });
}

TEST(WinVer, NamesServers) {
    // For 5.2, 0x0080 gives Datacenter, otherwise 0x0002 gives Enterprise, a mask of exactly
    // 0x0400 gives Web, and anything else Standard. For 5.0 the same bits give Datacenter Server,
    // Advanced Server or Server. Later versions show "NT Server major.minor", adding ", Enterprise
    // Edition" only for 0x0002.
    ExpectNames({
        {Version(2, 5, 2, 3790, "Service Pack 2", 3, 0x0080 | 0x0002), false,
         "Microsoft Windows Server 2003 Datacenter Edition Service Pack 2 (Build 3790)"},
        {Version(2, 5, 2, 3790, "", 3, 0x0002), false,
         "Microsoft Windows Server 2003 Enterprise Edition  (Build 3790)"},
        {Version(2, 5, 2, 3790, "", 3, 0x0400), false,
         "Microsoft Windows Server 2003 Web Edition  (Build 3790)"},
        // Web Edition only when the blade bit is the whole mask.
        {Version(2, 5, 2, 3790, "", 3, 0x0410), false,
         "Microsoft Windows Server 2003 Standard Edition  (Build 3790)"},
        {Version(2, 5, 2, 3790, "", 3), false,
         "Microsoft Windows Server 2003 Standard Edition  (Build 3790)"},
        {Version(2, 5, 0, 2195, "Service Pack 4", 3, 0x0082), false,
         "Microsoft Windows 2000 Datacenter Server Service Pack 4 (Build 2195)"},
        {Version(2, 5, 0, 2195, "", 3, 0x0002), false,
         "Microsoft Windows 2000 Advanced Server  (Build 2195)"},
        {Version(2, 5, 0, 2195, "", 3, 0x0400), false, "Microsoft Windows 2000 Server  (Build 2195)"},
        {Version(2, 6, 0, 6001, "Service Pack 1", 3, 0x0002), false,
         "Microsoft Windows NT Server 6.0, Enterprise Edition Service Pack 1 (Build 6001)"},
        {Version(2, 6, 3, 9600, "", 3, 0x0080), false, "Microsoft Windows NT Server 6.3  (Build 9600)"},
        // A domain controller (product type 2) gets no edition.
        {Version(2, 5, 2, 3790, "", 2, 0x0002), false, "Microsoft Windows Server 2003  (Build 3790)"},
    });
}

TEST(WinVer, PlainRecordShowsNoEdition) {
    // The short record loses the edition words and, on NT 4.0, "Workstation 4.0", but the hotfix
    // still turns the pack into 6a.
    ExpectNames({
        {Plain(Version(2, 5, 1, 2600, "Service Pack 2", 1)), false,
         "Microsoft Windows XP Service Pack 2 (Build 2600)"},
        {Plain(Version(2, 4, 0, 1381, "Service Pack 6", 1)), true,
         "Microsoft Windows NT Service Pack 6a (Build 1381)"},
        {Plain(Version(2, 5, 2, 3790, "", 3, 0x0080)), false, "Microsoft Windows Server 2003  (Build 3790)"},
    });
}

// The name shows BuildNumber & 0xFFFF: 0x05010A28 keeps 0x0A28, which is 2600, and all bits set
// give 65535.
TEST(WinVer, BuildShowsItsLow16Bits) {
    // Windows 9x packs the version into the high word of the build number.
    ExpectNames({
        {Version(2, 5, 1, 0x05010A28, "", 1), false, "Microsoft Windows XP Professional  (Build 2600)"},
        {Version(2, 5, 1, 0xFFFFFFFF, "", 1), false, "Microsoft Windows XP Professional  (Build 65535)"},
    });
}
