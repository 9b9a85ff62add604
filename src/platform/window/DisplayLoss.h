#pragma once

#include <functional>

namespace platform {

// What happens when the connection to the X display is lost (the X server ended): handler runs on the thread
// whose call found the connection gone, with again false; a call into the lost display made while it runs
// brings it back with again true. The handler must not return: the system's library would end the process
// right after it, with nothing written. Without an X display this does nothing.
void OnDisplayLost(std::function<void(bool again)> handler);

} // namespace platform
