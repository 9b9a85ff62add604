/*
 * Builds the four header texts from the processor, memory, operating-system and disk queries. Any
 * std::exception thrown while gathering, including the one from value() on an empty memory result,
 * is replaced by one runtime_error.
 */
#include "foundation/SysInfo.h"

#include "foundation/CPUInfo.h"
#include "foundation/LinuxVer.h"
#include "foundation/WinVer.h"
#include "platform/system/SystemQueries.h"

#include <exception>
#include <stdexcept>

std::string MegabytesText(uint64_t bytes) {
    // Shifting by 20 divides by 1024 * 1024 and drops the fraction: 2147483647 bytes gives "2047
    // Mb".
    return std::to_string(bytes >> 20) + " Mb";
}

TSysInfoTexts GatherSysInfo(const std::string& programFolder) {
    try {
        TSysInfoTexts texts;
        texts.Processor = ProcessorText(CPUName(), CPUFeatures());
        texts.TotalMemory = MegabytesText(platform::TotalPhysicalMemory().value());
        auto windows = platform::WindowsVersion();
        texts.OS = windows ? WindowsOSName(windows->Record, windows->HotfixQ246009Present) : LinuxOSName();
        if (auto free = platform::TotalFreeDiskBytes(programFolder)) texts.FreeHDSpace = MegabytesText(*free);
        return texts;
    } catch (const std::exception&) {
        throw std::runtime_error("Exception error in TBrimLogEngine.GetSysInfo!");
    }
}
