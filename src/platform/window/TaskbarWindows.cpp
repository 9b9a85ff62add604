#include "platform/window/Taskbar.h"

#include <windows.h>

namespace platform {

std::optional<ScreenRect> TaskbarRect() {
    // The shell's task bar is the top-level window of the class "Shell_TrayWnd".
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT outer{};
    if (!taskbar || !GetWindowRect(taskbar, &outer)) return std::nullopt;
    return ScreenRect{outer.left, outer.top, outer.right, outer.bottom};
}

} // namespace platform
