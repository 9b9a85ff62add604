/*
 * Hands the address, converted to UTF-16, to the shell's "open" verb and ignores the result.
 */
#include "platform/network/DesktopOpener.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/system/WindowsText.h"

namespace platform {

void StartDesktopOpener(const std::string& address) {
    ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace platform
