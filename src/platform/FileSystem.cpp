/*
 * Maps the engine's Windows-style, case-insensitive paths onto a POSIX file system. ResolvePath is
 * the common step: most functions pass their path through it before calling stat, opendir, open,
 * chdir or std::filesystem. The program folder lives in one function-local static string, filled
 * on first use unless SetProgramFolder has set it. Reads loop until end of file, and writes go
 * through a temporary file that is renamed over the target.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string& ProgramFolderStorage() {
    static std::string folder;
    return folder;
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Only ASCII letters are folded; other bytes, including UTF-8 sequences, must match
        // exactly.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string match;
    while (dirent* entry = ::readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, name)) {
            match = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return match;
}

void ThrowErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

} // namespace

const std::string& ProgramFolder() {
    std::string& folder = ProgramFolderStorage();
    // Filled on the first call with the working folder at that moment, so a later chdir does not
    // change it.
    if (folder.empty()) folder = WithTrailingSlash(std::filesystem::current_path().string());
    return folder;
}

void SetProgramFolder(const std::string& folder) {
    ProgramFolderStorage() = WithTrailingSlash(std::filesystem::absolute(ResolvePath(folder)).lexically_normal());
}

std::string FolderOfExecutable(const char* argv0) {
    std::string invoked = argv0 ? argv0 : "";
    // Without a slash, argv[0] does not locate the file. The link /proc/self/exe is read instead,
    // with the program folder as the last resort.
    if (invoked.find('/') == std::string::npos) {
        std::error_code error;
        auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) return WithTrailingSlash(self.parent_path().string());
        return ProgramFolder();
    }
    // Taken relative to the current folder at call time. Symlinks are not followed, so a link
    // placed in a game folder yields that folder.
    auto absolute = std::filesystem::absolute(invoked).lexically_normal();
    return WithTrailingSlash(absolute.parent_path().string());
}

std::string ResolvePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    // A path that exists as written is returned at once, without scanning any folder.
    if (native.empty() || Exists(native)) return native;

    std::string resolved;
    size_t pos = 0;
    if (native.front() == '/') {
        resolved = "/";
        pos = 1;
    }
    bool matching = true;
    // Example: "Data\Maps\A.lua" with only "data/maps/" on disk becomes "data/maps/A.lua" when
    // A.lua exists in no case. The loop runs once past a trailing "/", giving an empty last
    // component, so the slash is kept.
    while (pos <= native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        std::string component = native.substr(pos, end - pos);
        bool last = end == native.size();
        if (!component.empty()) {
            // Once a component is found in no case, the later ones are copied unchanged, since the
            // folder to search does not exist. "." and ".." are never looked up.
            if (matching && component != "." && component != ".." && !Exists(resolved + component)) {
                std::string found = FindEntryIgnoringCase(resolved, component);
                if (found.empty())
                    matching = false;
                else
                    component = found;
            }
            resolved += component;
        }
        if (!last) resolved += '/';
        pos = end + 1;
    }
    return resolved;
}

bool FileExists(std::string_view path) {
    struct stat info {};
    return ::stat(ResolvePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat info {};
    return ::stat(ResolvePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> ListFolder(std::string_view folder) {
    std::vector<std::string> names;
    std::string resolved = ResolvePath(folder);
    DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::string ReadWholeFileOrThrow(std::string_view path) {
    std::string resolved = ResolvePath(path);
    int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowErrno("cannot open " + resolved);
    struct stat info {};
    // Opening a folder read-only succeeds on POSIX, so folders are rejected here with EISDIR.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        int saved = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = saved;
        ThrowErrno("cannot read " + resolved);
    }
    std::string bytes;
    // st_size only sizes the reservation. Reading continues to end of file, so files that report
    // size 0 or grow are still read whole.
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            ThrowErrno("cannot read " + resolved);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
    try {
        return ReadWholeFileOrThrow(path);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void ReplaceFileAtomically(std::string_view path, std::string_view bytes) {
    std::string target = ResolvePath(path);
    // The temporary file sits beside the target so the rename stays within one file system.
    // mkstemp replaces the six X characters.
    std::string temporary = target + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) ThrowErrno("cannot create a temporary file beside " + target);
    auto fail = [&](const std::string& what) {
        int saved = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = saved;
        ThrowErrno(what + " " + target);
    };
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    // Keep the permissions an existing file had, and the usual ones for a new file.
    struct stat old {};
    // Example: an existing file with mode 0600 keeps 0600. The stat runs before the rename, so it
    // sees the old file.
    mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0) fail("cannot set the permissions of");
    if (::fsync(fd) != 0) fail("cannot flush");
    if (::close(fd) != 0) {
        ::unlink(temporary.c_str());
        ThrowErrno("cannot close " + target);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        ThrowErrno("cannot replace " + target);
    }
}

bool CreateFolders(std::string_view path) {
    std::error_code error;
    std::string resolved = ResolvePath(path);
    std::filesystem::create_directories(resolved, error);
    // Errors from create_directories are ignored. The result is whether a folder is there
    // afterwards, so a folder that already existed gives true.
    return std::filesystem::is_directory(resolved, error);
}

bool SetCurrentFolder(std::string_view path) { return ::chdir(ResolvePath(path).c_str()) == 0; }

} // namespace platform
