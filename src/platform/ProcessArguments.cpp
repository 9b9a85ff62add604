#include "platform/ProcessArguments.h"

#include "platform/FileSystem.h"

namespace platform {

std::vector<std::string> ProcessArguments() {
    // Each argument, the program path first, ends with a zero byte.
    std::vector<std::string> arguments;
    std::string line = ReadWholeFile("/proc/self/cmdline").value_or("");
    for (size_t pos = 0; pos < line.size();) {
        size_t end = line.find('\0', pos);
        if (end == std::string::npos) end = line.size();
        arguments.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return arguments;
}

} // namespace platform
