#pragma once

#include <string>

// The start-up work of the modules, done before the program entry's first step: the log engine begins to
// write "Log.txt" in the program folder, and the two global morph libraries are made. On the way out
// (ShutDown) the libraries are destroyed, the morph library first, before the log files are finished.
void StartModules(const std::string& programFolder);
