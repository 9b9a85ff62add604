/*
 * Opens a target through xdg-open, first turning a ".url" shortcut file into the address it names.
 * UrlOfShortcut scans the shortcut text line by line. OpenWithDesktop reads the file, calls
 * UrlOfShortcut, spawns the program found on PATH, and leaves a detached thread to reap it.
 */
#include "platform/OpenUrl.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "platform/FileSystem.h"

extern char** environ;

namespace platform {

namespace {

bool IsShortcutName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    // Case-insensitive, so "Site.URL" counts too.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".url";
}

} // namespace

std::string UrlOfShortcut(std::string_view shortcutText) {
    while (!shortcutText.empty()) {
        size_t end = shortcutText.find('\n');
        std::string_view line = shortcutText.substr(0, end);
        // Without a newline this is the last line: the rest becomes empty and the loop ends after
        // it.
        shortcutText = end == std::string_view::npos ? std::string_view() : shortcutText.substr(end + 1);
        // Trailing CR and spaces are cut, so CRLF files match.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        // A bare "URL=" with nothing after is skipped and the search goes on.
        if (line.size() > 4 && line.substr(0, 4) == "URL=") return std::string(line.substr(4));
    }
    return {};
}

void OpenWithDesktop(const std::string& target) {
    std::string what = target;
    if (IsShortcutName(target) && FileExists(target)) {
        std::optional<std::string> text = ReadWholeFile(target);
        // An unreadable shortcut, or one with no address, leaves nothing to open.
        what = text ? UrlOfShortcut(*text) : std::string();
    }
    if (what.empty()) return;
    char program[] = "xdg-open";
    char* argv[] = {program, what.data(), nullptr};
    pid_t child = 0;
    // If the spawn fails, no child exists and nothing is reported.
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return;
    // The child is reaped when it ends, so it leaves no zombie behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

} // namespace platform
