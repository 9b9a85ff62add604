#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments the process was started with, after the program path, as the system recorded them; empty when
// they cannot be read.
std::vector<std::string> ProcessArguments();

} // namespace platform
