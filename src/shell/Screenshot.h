#pragma once

#include <string>

namespace platform {
class GpuDevice;
}

// Pictures of the game window as the player saw it.

// From now on every presented frame is kept, and the last one is written to the file as PNG when the run
// ends, whichever way it ends.
void WriteLastFrameAtEnd(const std::string& path);
// Called with the finished back buffer, just before it is presented.
void FramePresenting(platform::GpuDevice& device);
// The screenshot key: the next frame presented goes to "screenshot-<n>.png" in the save folder, n the first
// number from 1 whose file does not exist yet. The frame is read as it is finished, because a window keeps
// no copy of a frame once it has been presented.
void AskForScreenshot();
