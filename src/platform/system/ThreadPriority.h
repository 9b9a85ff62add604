#pragma once

// Scheduling of the calling thread.
namespace platform {

// Puts the calling thread one step below the normal priority (one nice level above the process's), so
// background work yields to the frame loop. A system that refuses leaves the priority as it was.
void LowerCurrentThreadPriority();

} // namespace platform
