#pragma once

#include <atomic>

// This test program's own rename and fsync stand in for the C library's (and then call them), so that a test
// can stop the file writer at a chosen point, as a slow disk or a process killed in the middle of a save
// would.
namespace filehooks {

// Runs before every rename, with its arguments; none when null.
extern std::atomic<void (*)(const char* from, const char* to)> BeforeRename;
// While set, every fsync waits.
extern std::atomic<bool> HoldSyncs;

} // namespace filehooks
