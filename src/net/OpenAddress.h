#pragma once

#include <string>

// Opens a web address, or a ".url" shortcut file of the program folder, with the desktop's default action
// (JumpUrl, OpenUrl and the shortcut files opened at the end of a run). A target the desktop's opener would
// take for an option, or a shortcut file elsewhere, is not opened: a warning names it in the log.
void OpenAddress(const std::string& target);
