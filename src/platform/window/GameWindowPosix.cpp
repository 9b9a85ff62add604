/*
 * Supplies the offscreen driver for headless runs, and a DPI computed from the X resource text and
 * GDK_SCALE.
 */
#include "platform/window/GameWindow.h"

#include <cstdlib>

#include "platform/window/XResourcesPosix.h"

namespace platform {

const char* HeadlessVideoDriver() {
    return "offscreen";
}

int ScreenDpi() {
    const char* scale = std::getenv("GDK_SCALE");
    return LogicalDpi(XResourceText(), scale ? scale : "");
}

} // namespace platform
