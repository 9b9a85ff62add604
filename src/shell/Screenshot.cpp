/*
 * Captures presented frames for screenshots and for the frame written at the end of the run.
 * FramePresenting reads the back buffer only when a screenshot is pending or frames are kept. It
 * saves a pending screenshot once, then stores the frame under LastFrameLock for the final step
 * that WriteLastFrameAtEnd registers.
 */
#include "shell/Screenshot.h"

#include <mutex>

#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "platform/files/FileSystem.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/Image.h"
#include "shell/MainForm.h"

namespace {

// The last presented frame, shared with the final step, which may run on the thread that handles SIGTERM.
std::mutex LastFrameLock;
platform::RgbaImage LastFrame;
bool KeepFrames = false;
bool ScreenshotAsked = false;

void SaveScreenshot(const platform::RgbaImage& frame) {
    const std::string folder = SaveFolder.empty() ? platform::ProgramFolder() : SaveFolder;
    std::string path;
    // The empty path starts the loop; if screenshot-1 and screenshot-2 exist, the file is
    // screenshot-3.
    for (int n = 1; path.empty() || platform::FileExists(path); ++n)
        path = folder + "screenshot-" + std::to_string(n) + ".png";
    if (platform::SavePng(frame, path))
        LogEngine->LogMessage("Screenshot " + path);
    else
        LogEngine->LogError("Cannot write " + path);
}

} // namespace

void WriteLastFrameAtEnd(const std::string& path) {
    KeepFrames = true;
    AddFinalStep([path] {
        std::lock_guard lock(LastFrameLock);
        // If no frame was presented, nothing is written.
        if (LastFrame.pixels.empty()) return;
        if (!platform::SavePng(LastFrame, path) && LogEngine) LogEngine->LogError("Cannot write " + path);
    });
}

void FramePresenting(platform::GpuDevice& device) {
    if (!KeepFrames && !ScreenshotAsked) return;
    platform::RgbaImage frame = device.ReadFrame();
    if (ScreenshotAsked) {
        ScreenshotAsked = false;
        SaveScreenshot(frame);
    }
    if (!KeepFrames) return;
    std::lock_guard lock(LastFrameLock);
    LastFrame = std::move(frame);
}

void AskForScreenshot() {
    ScreenshotAsked = true;
}
