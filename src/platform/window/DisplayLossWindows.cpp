#include "platform/window/DisplayLoss.h"

namespace platform {

// A Windows program's window belongs to the system's own desktop: there is no connection to a display
// server that could end under it.
void OnDisplayLost(std::function<void(bool again)>) {}

} // namespace platform
