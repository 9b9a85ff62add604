/*
 * Decides whether a target may be handed to the desktop opener and what text goes to it. A target
 * naming an existing ".url" file is read only when the file lies directly in the program folder,
 * and the address from its "URL=" line replaces the target. An empty result or one beginning with
 * "-" is refused before StartDesktopOpener is called.
 */
#include "platform/network/OpenUrl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/files/FileSystem.h"
#include "platform/network/DesktopOpener.h"

namespace platform {

namespace {

bool IsShortcutName(const std::string& name) {
    // The last four characters are compared without regard to case: "Site.URL" matches, and any
    // name shorter than four characters does not.
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".url";
}

// The shortcut file sits directly in the program folder (the folder compared with links resolved, so a game
// folder reached through a link counts).
bool InProgramFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path folder = fs::absolute(PathFromUtf8(path), error).parent_path();
    fs::path resolved = fs::weakly_canonical(folder, error);
    // Any resolution error counts as outside the folder.
    if (error) return false;
    fs::path programFolder = fs::weakly_canonical(PathFromUtf8(ProgramFolder()).parent_path(), error);
    return !error && resolved == programFolder;
}

} // namespace

std::string UrlOfShortcut(std::string_view shortcutText) {
    while (!shortcutText.empty()) {
        size_t end = shortcutText.find('\n');
        std::string_view line = shortcutText.substr(0, end);
        shortcutText = end == std::string_view::npos ? std::string_view() : shortcutText.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (line.size() > 4 && line.substr(0, 4) == "URL=") return std::string(line.substr(4));
    }
    return {};
}

TOpenOutcome OpenWithDesktop(const std::string& target) {
    std::string what = target;
    if (IsShortcutName(target) && FileExists(target)) {
        std::string path = ResolvePath(target);
        if (!InProgramFolder(path)) return TOpenOutcome::ShortcutOutsideProgramFolder;
        std::optional<std::string> text = ReadWholeFile(path);
        what = text ? UrlOfShortcut(*text) : std::string();
    }
    if (what.empty()) return TOpenOutcome::Nothing;
    // This check runs after the shortcut is read, so an address from a shortcut is held to the
    // same rule.
    if (what.front() == '-') return TOpenOutcome::LooksLikeOption;
    StartDesktopOpener(what);
    return TOpenOutcome::HandedOver;
}

} // namespace platform
