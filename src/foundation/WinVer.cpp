/*
 * Builds a display name for a Windows version record. WindowsOSName dispatches on the platform id:
 * Win32s gets a fixed name, Windows 9x is named from its version numbers and the service-pack
 * text's second character, and NT gets a base name, an edition from product type and suite mask
 * when the record has the extended size, the service pack, and the build number.
 */
#include "foundation/WinVer.h"

#include <algorithm>
#include <string_view>

namespace {

// Platform ids compared against PlatformId; any other value makes WindowsOSName return an empty
// name.
constexpr uint32_t PlatformWin32s = 0;
constexpr uint32_t PlatformWindows9x = 1;
constexpr uint32_t PlatformWindowsNT = 2;

constexpr uint8_t ProductWorkstation = 1;
constexpr uint8_t ProductServer = 3;

constexpr uint16_t SuiteEnterprise = 0x0002;
constexpr uint16_t SuiteDataCenter = 0x0080;
constexpr uint16_t SuitePersonal = 0x0200;
constexpr uint16_t SuiteBlade = 0x0400;

// The four-iterator std::equal also requires equal lengths; only the ASCII letters A to Z are
// folded.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The second character of the service-pack text marks the Windows 9x releases (OSR2, Second Edition).
char ReleaseMark(const TOSVersionRecord& version) {
    // A service-pack text shorter than two characters gives '\0', which matches none of the marks
    // tested.
    return version.ServicePack.size() > 1 ? version.ServicePack[1] : '\0';
}

std::string Windows9xName(const TOSVersionRecord& version) {
    uint32_t major = version.MajorVersion, minor = version.MinorVersion;
    char mark = ReleaseMark(version);
    if (major == 4 && minor == 0)
        return std::string("Microsoft Windows 95") + (mark == 'B' || mark == 'C' ? " OSR2" : "");
    if (major == 4 && minor == 10) return std::string("Microsoft Windows 98") + (mark == 'A' ? " SE" : "");
    if (major == 4 && minor == 90) return "Microsoft Windows Millennium Edition";
    // Any other 9x version gives an empty name, which WindowsOSName returns unchanged.
    return {};
}

std::string WindowsNTName(const TOSVersionRecord& version) {
    uint32_t major = version.MajorVersion, minor = version.MinorVersion;
    if (major == 5 && minor == 2) return "Microsoft Windows Server 2003";
    if (major == 5 && minor == 1) return "Microsoft Windows XP";
    if (major == 5 && minor == 0) return "Microsoft Windows 2000";
    // Any other NT version, such as 4.0, is named just "Microsoft Windows NT".
    return "Microsoft Windows NT";
}

std::string Edition(const TOSVersionRecord& version) {
    uint32_t major = version.MajorVersion, minor = version.MinorVersion;
    uint16_t suite = version.SuiteMask;
    if (version.ProductType == ProductWorkstation) {
        if (major == 4) return " Workstation 4.0";
        if (suite & SuitePersonal) return " Home Edition";
        return " Professional";
    }
    // Product types other than workstation and server add no edition.
    if (version.ProductType != ProductServer) return {};
    if (major == 5 && minor == 2) {
        if (suite & SuiteDataCenter) return " Datacenter Edition";
        if (suite & SuiteEnterprise) return " Enterprise Edition";
        // Web Edition needs the blade bit alone: the test is equality, so blade with any other bit
        // falls through to Standard Edition.
        if (suite == SuiteBlade) return " Web Edition";
        return " Standard Edition";
    }
    if (major == 5 && minor == 0) {
        if (suite & SuiteDataCenter) return " Datacenter Server";
        if (suite & SuiteEnterprise) return " Advanced Server";
        return " Server";
    }
    // Other server versions read, for 4.0, " Server 4.0", with ", Enterprise Edition" added when
    // the enterprise bit is set.
    std::string text = " Server " + std::to_string(major) + "." + std::to_string(minor);
    if (suite & SuiteEnterprise) text += ", Enterprise Edition";
    return text;
}

} // namespace

std::string WindowsOSName(const TOSVersionRecord& version, bool hotfixQ246009Present) {
    switch (version.PlatformId) {
    case PlatformWin32s:
        return "Microsoft Win32s";
    case PlatformWindows9x:
        return Windows9xName(version);
    case PlatformWindowsNT:
        break;
    default:
        return {};
    }
    std::string text = WindowsNTName(version);
    // A record whose Size is not the extended size gets no edition text.
    if (version.Size == ExtendedVersionRecordSize) text += Edition(version);
    // Only a major version 4 with "Service Pack 6" in any letter case and the hotfix present is
    // renamed; every other service-pack text is appended after a space as given.
    if (version.MajorVersion == 4 && SameIgnoringCase(version.ServicePack, "Service Pack 6") &&
        hotfixQ246009Present)
        text += " Service Pack 6a";
    else
        text += " " + version.ServicePack;
    // Only the low 16 bits of the build number are shown: 0x05280A28 shows as build 2600.
    text += " (Build " + std::to_string(version.BuildNumber & 0xFFFFu) + ")";
    return text;
}
