#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments after its own name, as UTF-8: main's argument vector, or on Windows the wide command
// line of the process, whose 8-bit form would carry only the characters of the system's code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

} // namespace platform
