#include "platform/window/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#include <SDL.h>

namespace platform {

namespace {

bool HeadlessFlag = false;

bool IsFocusChange(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                             event.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
}

// A box takes the focus from the game window and gives it back when it closes: those focus changes are the
// box's, not the player's, and are taken out of the event queue so that the game does not pause for them.
void DropFocusChanges() {
    SDL_PumpEvents();
    SDL_FilterEvents([](void*, SDL_Event* event) { return IsFocusChange(*event) ? 0 : 1; }, nullptr);
}

void WriteToStandardError(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace

void SetHeadless(bool headless) {
    HeadlessFlag = headless;
}

bool Headless() {
    auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return !value || !*value;
    };
    return HeadlessFlag || (unset("DISPLAY") && unset("WAYLAND_DISPLAY"));
}

void ShowErrorBox(const std::string& title, const std::string& text) {
    if (!Headless() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0) {
        DropFocusChanges();
        return;
    }
    WriteToStandardError(title, text);
}

bool AskRetryOrCancel(const std::string& title, const std::string& text) {
    enum { Retry = 1, Cancel = 2 };
    if (!Headless()) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, Cancel, "Cancel"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, Retry, "Retry"},
        };
        SDL_MessageBoxData box{
            SDL_MESSAGEBOX_ERROR, nullptr, title.c_str(), text.c_str(), 2, buttons, nullptr};
        int chosen = 0;
        if (SDL_ShowMessageBox(&box, &chosen) == 0) {
            DropFocusChanges();
            return chosen == Retry;
        }
    }
    WriteToStandardError(title, text);
    return false;
}

} // namespace platform
