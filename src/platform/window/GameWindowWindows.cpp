#include "platform/window/GameWindow.h"

#include <windows.h>

namespace platform {

const char* HeadlessVideoDriver() {
    return nullptr;
}

int ScreenDpi() {
    // The screen's logical dots per inch, the ones the desktop draws its text with.
    HDC screen = GetDC(nullptr);
    if (!screen) return 96;
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace platform
