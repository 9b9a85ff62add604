/*
 * Shows error boxes through SDL and reports whether the environment names a display server.
 * ShowSystemBox returns nothing when SDL cannot show the box, so the caller can fall back.
 */
#include "platform/window/SystemMessageBox.h"

#include <cstdlib>

#include <SDL.h>

namespace platform {

bool DisplayAvailable() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::optional<TBoxAnswer> ShowSystemBox(TBoxButtons buttons, const std::string& title,
                                        const std::string& text) {
    if (buttons == TBoxButtons::Ok) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0)
            return std::nullopt;
        return TBoxAnswer::Ok;
    }
    enum { Retry = 1, Cancel = 2 };
    const SDL_MessageBoxButtonData choices[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, Cancel, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, Retry, "Retry"},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, nullptr, title.c_str(), text.c_str(), 2, choices, nullptr};
    int chosen = 0;
    // Any button id other than Retry, including one SDL reports for a box closed without a button,
    // counts as Cancel.
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return std::nullopt;
    return chosen == Retry ? TBoxAnswer::Retry : TBoxAnswer::Cancel;
}

} // namespace platform
