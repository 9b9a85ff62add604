#pragma once

#include <optional>
#include <string>

// The system's own modal boxes, below the headless handling of MessageBox.h.
namespace platform {

enum class TBoxButtons { Ok, RetryCancel };
enum class TBoxAnswer { Ok, Retry, Cancel };

// True when the session has a display to show a box on.
bool DisplayAvailable();

// Shows a box with an error icon and waits for the player; none when the system cannot show it.
std::optional<TBoxAnswer> ShowSystemBox(TBoxButtons buttons, const std::string& title,
                                        const std::string& text);

} // namespace platform
