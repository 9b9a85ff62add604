#pragma once

#include <string>

// Modal message boxes. The focus changes a box causes are dropped from the game window's events. In headless
// mode (set from the command line, or when the session has no display) the
// box is written to standard error and answered with its default button; so is a box that the display
// refuses.
namespace platform {

void SetHeadless(bool headless);
// True when headless mode was set, or when neither DISPLAY nor WAYLAND_DISPLAY names a display (on Windows,
// which always has a desktop, only when it was set).
bool Headless();

// A box with one OK button and an error icon.
void ShowErrorBox(const std::string& title, const std::string& text);
// A box with an error icon and the buttons Retry and Cancel; true when the player chose Retry. Headless, the
// answer is Cancel.
bool AskRetryOrCancel(const std::string& title, const std::string& text);

} // namespace platform
