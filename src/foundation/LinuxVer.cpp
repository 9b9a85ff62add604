/*
 * Builds the system line of the log header from os-release text and the kernel's identity.
 * OSReleasePrettyName finds the PRETTY_NAME line and strips its shell quoting, KernelBuildNumber
 * folds the release's leading numbers into one decimal, and LinuxOSText joins the two. LinuxOSName
 * supplies the live inputs, while the other functions work on whatever text they are given.
 */
#include "foundation/LinuxVer.h"

#include <charconv>

#include "platform/files/FileSystem.h"
#include "platform/system/SystemQueries.h"

namespace {

std::string_view TrimmedSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// An os-release value follows shell quoting: enclosed in double or single quotes or bare, and inside double
// quotes (or bare) a backslash escapes "$", "\"", "\\" and "`".
std::string Unquoted(std::string_view value) {
    char quote = '\0';
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        quote = value.front();
        value = value.substr(1, value.size() - 2);
    }
    // Single quotes allow no escapes, so their content is kept verbatim. A value whose quotes do
    // not match keeps both quote characters and is unescaped as if bare.
    if (quote == '\'') return std::string(value);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // Any other backslash pair, and a trailing backslash, is copied unchanged: "a\nb" keeps
        // its backslash.
        if (c == '\\' && i + 1 < value.size()) {
            char next = value[i + 1];
            if (next == '$' || next == '"' || next == '\\' || next == '`') {
                text += next;
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

} // namespace

std::optional<std::string> OSReleasePrettyName(std::string_view osRelease) {
    constexpr std::string_view key = "PRETTY_NAME=";
    while (!osRelease.empty()) {
        std::size_t end = osRelease.find('\n');
        std::string_view line = TrimmedSpaces(osRelease.substr(0, end));
        osRelease = end == std::string_view::npos ? std::string_view() : osRelease.substr(end + 1);
        // The first PRETTY_NAME line decides; when its value is empty, later lines are not
        // searched.
        if (!line.starts_with(key)) continue;
        std::string name = Unquoted(TrimmedSpaces(line.substr(key.size())));
        if (name.empty()) return std::nullopt;
        return name;
    }
    return std::nullopt;
}

uint64_t KernelBuildNumber(std::string_view kernelRelease) {
    uint64_t parts[3] = {0, 0, 0};
    std::size_t at = 0;
    for (uint64_t& part : parts) {
        const char* begin = kernelRelease.data() + at;
        const char* end = kernelRelease.data() + kernelRelease.size();
        auto [next, error] = std::from_chars(begin, end, part);
        // Reading stops at the first part not followed by a dot, but that part is still stored.
        // "6.1.0-18-amd64" reads 6, 1 and 0 and gives 60100, and "5.15" gives 51500. A part
        // without digits stays 0.
        if (error != std::errc() || next == end || *next != '.') break;
        at = static_cast<std::size_t>(next - kernelRelease.data()) + 1;
    }
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

std::string LinuxOSText(const std::optional<std::string>& osRelease, std::string_view systemName,
                        std::string_view kernelRelease) {
    std::optional<std::string> name = osRelease ? OSReleasePrettyName(*osRelease) : std::nullopt;
    return name.value_or(std::string(systemName)) + " (Build " + std::to_string(KernelBuildNumber(kernelRelease)) +
           ")";
}

std::string LinuxOSName() {
    auto kernel = platform::KernelIdentity();
    // A kernel that cannot be queried gives empty text even when an os-release file exists.
    if (!kernel) return {};
    // The system's own file takes precedence; the vendor's copy counts only when it is missing.
    auto osRelease = platform::ReadWholeFile("/etc/os-release");
    if (!osRelease) osRelease = platform::ReadWholeFile("/usr/lib/os-release");
    return LinuxOSText(osRelease, kernel->SystemName, kernel->Release);
}
