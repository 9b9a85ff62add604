/*
 * Holds the parts of the file layer shared by both systems: the Windows listing order, UTF-8
 * conversion of std::filesystem paths, and two thin forms of the throwing read and of the set
 * replacement.
 */
#include "platform/files/FileSystem.h"

#include <algorithm>

namespace platform {

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool WindowsNameLess(std::string_view a, std::string_view b) {
    // Bytes are compared as unsigned, so UTF-8 bytes above 127 sort after every ASCII letter.
    auto upper = [](char c) { return static_cast<unsigned char>(UpperAscii(c)); };
    auto less = [&](char x, char y) { return upper(x) < upper(y); };
    // Example: "A" against "a2" compares "A" with "A2"; "A" is a prefix, so it comes first.
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return false;
    // Only names equal in upper case get here; byte order puts upper-case letters first, so "DATA"
    // comes before "Data".
    return a < b;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
    try {
        return ReadWholeFileOrThrow(path);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void ReplaceFileAtomically(std::string_view path, std::string_view bytes) {
    FileContent file{std::string(path), std::string(bytes)};
    // A set of one, viewed through a span over the local.
    ReplaceFilesAtomically(std::span<const FileContent>(&file, 1));
}

} // namespace platform
