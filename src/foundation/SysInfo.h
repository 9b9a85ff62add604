#pragma once

#include <cstdint>
#include <string>

// The four system texts of every log header, computed once when the log engine starts.
struct TSysInfoTexts {
    std::string Processor;
    std::string TotalMemory;
    std::string OS;
    std::string FreeHDSpace;
};

// Gathers the four texts; FreeHDSpace is the free space of the volume holding the given folder, counting the
// space kept for the superuser. Throws std::runtime_error("Exception error in TBrimLogEngine.GetSysInfo!")
// when the memory cannot be queried. A volume that cannot be queried leaves FreeHDSpace empty, a kernel that
// cannot be queried leaves OS empty.
TSysInfoTexts GatherSysInfo(const std::string& programFolder);

// A byte count in whole mebibytes, fraction dropped: "2047 Mb".
std::string MegabytesText(uint64_t bytes);
