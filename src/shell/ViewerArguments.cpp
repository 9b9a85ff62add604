/*
 * Walks the option letters after "-e" in order, each taking the next argument, and stops as soon
 * as the arguments run out.
 */
#include "shell/ViewerArguments.h"

void ApplyViewerArguments(const std::vector<std::string>& arguments, std::string& dataDir) {
    if (arguments.empty()) return;
    const std::string& options = arguments[0];
    if (options.size() < 2 || options[0] != '-' || options[1] != 'e') return;
    size_t next = 1;
    for (char letter : options.substr(2)) {
        // For example, {"-ePb", "data"}: "P" sets dataDir to "data", then "b" finds no argument
        // left and ends the loop.
        if (next >= arguments.size()) break;
        if (letter == 'B' || letter == 'b') {
            ++next;
        } else if (letter == 'P' || letter == 'p') {
            dataDir = arguments[next++];
            if (letter == 'p' && (dataDir.empty() || dataDir.back() != '\\')) dataDir += '\\';
        }
    }
}
