/*
 * Starts SDL video and wraps one SDL window as GameWindow, which owns it from Create to its
 * destructor. Callers give and receive frame positions while SDL works with the client area, so
 * Place and OuterRect add or subtract the border sizes SDL reports, or zero when it cannot.
 * LogicalDpi picks a dots-per-inch value from X resource text and a desktop scale text.
 */
#include "platform/window/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/window/DisplayModes.h"

namespace platform {

namespace {

struct TBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

TBorders BordersOf(SDL_Window* window) {
    TBorders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
        return {};
    return borders;
}

// The number a text holds after any spaces and tabs; none when it holds no positive number.
std::optional<double> PositiveNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts neither a leading '+' nor spaces, hence the skip above. Text after the
    // number is ignored, so "1.5x" gives 1.5, while 0, negatives, NaN and infinities give none.
    if (error != std::errc() || !(value > 0) || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

bool StartVideo(bool headless) {
    if (headless) {
        // The final 0 keeps any driver the environment already names.
        if (const char* driver = HeadlessVideoDriver()) SDL_setenv("SDL_VIDEODRIVER", driver, 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that brings the window to the front also reaches the game, as it does on other desktops.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

ScreenSize DesktopSize() {
    DisplayMode mode = DesktopDisplayMode();
    return {mode.width, mode.height};
}

int LogicalDpi(std::string_view xResources, std::string_view desktopScale) {
    constexpr std::string_view Name = "Xft.dpi:";
    while (!xResources.empty()) {
        // A last line without a newline runs to the end of the text; the prefix removal is capped
        // so it never steps past the end.
        const size_t end = std::min(xResources.find('\n'), xResources.size());
        std::string_view line = xResources.substr(0, end);
        xResources.remove_prefix(std::min(end + 1, xResources.size()));
        // The name must open the line. The first line with a positive value wins, so
        // "Xft.dpi:\t144" gives 144 and later lines are ignored, while an unusable value lets the
        // search go on.
        if (!line.starts_with(Name)) continue;
        if (std::optional<double> dpi = PositiveNumber(line.substr(Name.size())))
            return int(std::lround(*dpi));
    }
    // A scale text of "2" gives 192 and "1.5" gives 144; an empty or invalid one falls through to
    // 96.
    if (std::optional<double> scale = PositiveNumber(desktopScale)) return int(std::lround(96 * *scale));
    return 96;
}

std::unique_ptr<GameWindow> GameWindow::Create(const std::string& title, int clientWidth, int clientHeight) {
    // Sizes are raised to at least 1 × 1, so a zero or negative request still makes a window. It
    // starts hidden, at a position the system picks, and usable with OpenGL.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          std::max(clientWidth, 1), std::max(clientHeight, 1),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return nullptr;
    // Dragging cannot shrink the window below 100 × 100.
    SDL_SetWindowMinimumSize(window, 100, 100);
    return std::unique_ptr<GameWindow>(new GameWindow(window));
}

GameWindow::~GameWindow() {
    SDL_DestroyWindow(Window);
}

uint32_t GameWindow::Id() const {
    return SDL_GetWindowID(Window);
}

void GameWindow::SetBordered(bool bordered) {
    SDL_SetWindowBordered(Window, bordered ? SDL_TRUE : SDL_FALSE);
}

void GameWindow::SetTopmost(bool topmost) {
    SDL_SetWindowAlwaysOnTop(Window, topmost ? SDL_TRUE : SDL_FALSE);
}

void GameWindow::Place(int x, int y, int clientWidth, int clientHeight) {
    TBorders borders = BordersOf(Window);
    SDL_SetWindowSize(Window, std::max(clientWidth, 1), std::max(clientHeight, 1));
    // SDL positions the client area, so the frame's left and top sizes are added to put the
    // frame's corner at (x, y). With borders of 30 on top and 4 at the left, (0, 0) puts the
    // client at (4, 30).
    SDL_SetWindowPosition(Window, x + borders.left, y + borders.top);
}

void GameWindow::Show() {
    SDL_ShowWindow(Window);
}

void GameWindow::Hide() {
    SDL_HideWindow(Window);
}

void GameWindow::Activate() {
    SDL_RaiseWindow(Window);
    SDL_SetWindowInputFocus(Window);
}

void GameWindow::SetTitle(const std::string& title) {
    // Cut before the first byte of the character past the limit; the bytes that continue a UTF-8 character
    // are not counted.
    size_t characters = 0;
    size_t end = 0;
    for (; end < title.size(); ++end) {
        // Bytes of the form 10xxxxxx continue a character and are passed over without counting.
        if ((static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) continue;
        // end stops on the lead byte of character MaxTitleCharacters + 1. A title of at most that
        // many characters therefore stays whole, and a cut never splits a character.
        if (characters++ == MaxTitleCharacters) break;
    }
    SDL_SetWindowTitle(Window, title.substr(0, end).c_str());
}

ScreenRect GameWindow::OuterRect() const {
    TBorders borders = BordersOf(Window);
    ScreenRect client = ClientRect();
    int x = 0, y = 0;
    SDL_GetWindowPosition(Window, &x, &y);
    // The position SDL gives is the client's. Left and top move out by the borders, and right and
    // bottom add the client size and the remaining borders.
    return {x - borders.left, y - borders.top, x + client.right + borders.right,
            y + client.bottom + borders.bottom};
}

ScreenRect GameWindow::ClientRect() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    // Relative to the client area itself, so left and top are always 0.
    return {0, 0, width, height};
}

} // namespace platform
