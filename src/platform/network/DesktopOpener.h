#pragma once

#include <string>

namespace platform {

// Starts the desktop's default action for an address and does not wait for it: xdg-open started with an
// argument vector (never a shell), or on Windows the shell's "open" verb. The address has been checked by the
// caller; what the opener then does is not examined.
void StartDesktopOpener(const std::string& address);

} // namespace platform
