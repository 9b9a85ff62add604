#pragma once

#include <string>
#include <string_view>

// Opening a web page or a shortcut with the desktop's default action.
namespace platform {

// The address a ".url" shortcut file names: the text after "URL=" on its line; empty when it has none.
std::string UrlOfShortcut(std::string_view shortcutText);

enum class TOpenOutcome {
    // Not refused: handed to the opener when it could be started; what the opener then does is not examined.
    HandedOver,
    // An empty target, or a shortcut naming no address: nothing to open.
    Nothing,
    // The address begins with "-", which the opener would take for one of its options.
    LooksLikeOption,
    // A ".url" file outside the program folder: shortcut files are read only from there.
    ShortcutOutsideProgramFolder,
};

// Hands the target to the desktop's opener (xdg-open, started with an argument vector and never a shell; on
// Windows the shell's "open" verb) and does not wait for it. A ".url"
// file of the program folder is opened as the address it names. Refused targets are not handed over.
TOpenOutcome OpenWithDesktop(const std::string& target);

} // namespace platform
