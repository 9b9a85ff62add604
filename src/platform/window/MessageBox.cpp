#include "platform/window/MessageBox.h"

#include <cstdio>

#include <SDL.h>

#include "platform/window/SystemMessageBox.h"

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
    return HeadlessFlag || !DisplayAvailable();
}

void ShowErrorBox(const std::string& title, const std::string& text) {
    if (!Headless() && ShowSystemBox(TBoxButtons::Ok, title, text)) {
        DropFocusChanges();
        return;
    }
    WriteToStandardError(title, text);
}

bool AskRetryOrCancel(const std::string& title, const std::string& text) {
    if (!Headless()) {
        if (std::optional<TBoxAnswer> answer = ShowSystemBox(TBoxButtons::RetryCancel, title, text)) {
            DropFocusChanges();
            return *answer == TBoxAnswer::Retry;
        }
    }
    WriteToStandardError(title, text);
    return false;
}

} // namespace platform
