#pragma once

#include <string>
#include <vector>

// The viewer's command-line options: a first argument "-e" followed by option letters, each letter taking the
// next unused argument. "P" names the data folder as given, "p" the same with "\" appended when missing; "B"
// and "b" use up an argument for nothing. Other letters are ignored. Changes dataDir only for "P" and "p".
void ApplyViewerArguments(const std::vector<std::string>& arguments, std::string& dataDir);
