#pragma once

#include <string>
#include <string_view>

// Opening a web page or a shortcut with the desktop's default action.
namespace platform {

// The address a ".url" shortcut file names: the text after "URL=" on its line; empty when it has none.
std::string UrlOfShortcut(std::string_view shortcutText);

// Hands the target to xdg-open, started with an argument vector (never a shell) and not waited for. A ".url"
// file is opened as the address it names. A target that cannot be opened is ignored.
void OpenWithDesktop(const std::string& target);

} // namespace platform
