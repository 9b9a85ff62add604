#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/Taskbar.h"

struct SDL_Window;

// The game window: an SDL window the graphics device draws into.
namespace platform {

// The video driver of a headless run: SDL's offscreen driver, which draws through EGL with no display; none
// on Windows, where that driver has no OpenGL: the system's own driver serves there, its window on whatever
// desktop the run has (a test's virtual display).
const char* HeadlessVideoDriver();

// Starts the video subsystem. Headless: the headless video driver and SDL's dummy audio driver, unless the
// environment names others (SDL_VIDEODRIVER, SDL_AUDIODRIVER). SDL's own SIGINT and SIGTERM handling stays
// off, since the shut-down path handles them. False when no video driver starts.
bool StartVideo(bool headless);

// The size of the first display's desktop.
struct ScreenSize {
    int width = 0, height = 0;
};
ScreenSize DesktopSize();
// The desktop's logical dots per inch, the ones text is drawn with (96 at a scale of 100 %), not the
// monitor's physical ones: X11's Xft.dpi resource, else 96 times the desktop scale (GDK_SCALE), else 96. On
// Windows the screen's logical pixels per inch.
int ScreenDpi();
// The same from the X resources (the RESOURCE_MANAGER text, "name:\tvalue" lines) and the desktop scale's
// text; each is left out when empty or not a positive number.
int LogicalDpi(std::string_view xResources, std::string_view desktopScale);

class GameWindow {
public:
    // A hidden window with the client size; none when it cannot be made.
    static std::unique_ptr<GameWindow> Create(const std::string& title, int clientWidth, int clientHeight);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The window the graphics device draws into.
    SDL_Window* Handle() const { return Window; }
    uint32_t Id() const;

    // A bordered window with a title bar, or a borderless one.
    void SetBordered(bool bordered);
    void SetTopmost(bool topmost);
    // Places the window with its frame at (x, y) and gives it the client size.
    void Place(int x, int y, int clientWidth, int clientHeight);
    void Show();
    void Hide();
    // Raises the window and gives it the keyboard focus.
    void Activate();
    // The title, cut after MaxTitleCharacters characters: an X server refuses a title of many megabytes and
    // ends the program's connection.
    void SetTitle(const std::string& title);
    static constexpr size_t MaxTitleCharacters = 4096;
    ScreenRect OuterRect() const;
    ScreenRect ClientRect() const;

private:
    explicit GameWindow(SDL_Window* window) : Window(window) {}
    SDL_Window* Window;
};

} // namespace platform
