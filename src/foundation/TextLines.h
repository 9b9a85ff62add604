#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a text file as the engine reads them: a line ends at CR LF, CR or LF; a line end at the very
// end adds no empty line; a zero byte ends the text.
std::vector<std::string> SplitTextLines(std::string_view text);
