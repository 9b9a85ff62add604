/*
 * Reads the RESOURCE_MANAGER text over a short-lived X connection, copying it into the string
 * before XCloseDisplay frees it. No display, or no resources, gives an empty string.
 */
#include "platform/window/XResourcesPosix.h"

#include <X11/Xlib.h>

namespace platform {

std::string XResourceText() {
    std::string resources;
    if (::Display* display = XOpenDisplay(nullptr)) {
        if (const char* text = XResourceManagerString(display)) resources = text;
        XCloseDisplay(display);
    }
    return resources;
}

} // namespace platform
