#pragma once

#include <string>

// The four system texts of every log header, computed once when the log engine starts.
struct TSysInfoTexts {
    std::string Processor;
    std::string TotalMemory;
    std::string OS;
    std::string FreeHDSpace;
};

// Gathers the four texts; FreeHDSpace is that of the volume holding the given folder. Throws std::runtime_error
// when a step fails (the texts not yet gathered stay empty in the caller's copy).
TSysInfoTexts GatherSysInfo(const std::string& programFolder);
