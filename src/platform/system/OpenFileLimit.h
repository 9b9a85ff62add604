#pragma once

#include <cstdint>

// The number of files the process may hold open at once.
namespace platform {

// Raises the process's limit of open files (the soft limit) to the most the system allows it (the hard
// limit). Called once at start-up: the default soft limit (often 1,024) is far below what a game with many
// sounds needs, while the hard limit is usually much higher.
void RaiseOpenFileLimit();

// How many files the sounds may keep open together: the limit of open files less the files kept free for
// everything else (saves, the logs, the script's own files, network connections), so that a save never fails
// for want of one.
uint64_t SoundFileBudget();

} // namespace platform
