#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the game's own command line asks for: "-w" anywhere, "[" width "," height "]" anywhere, and "-e" or
// "-s" name as the first argument.
struct TCommandLine {
    bool Windowed = false;
    int32_t RequestedWindowWidth = 0;
    int32_t RequestedWindowHeight = 0;
    std::string CmdParamText;
    std::string CmdShortName;
    // "-s" without a name: the program ends at once with exit code 0.
    bool StopAtOnce = false;
};

// Reads the arguments after the program path (the host's own options already taken out). Throws EConvertError
// ("'TEXT' is not a valid integer value") for a size argument whose width or height is not an integer.
TCommandLine ReadCommandLine(const std::vector<std::string>& arguments);
