/*
 * Implements the file layer on POSIX. ResolvePath turns Windows-style paths into ones that exist
 * on disk, matching missing components against folder listings without regard to case; every
 * function that touches the disk calls it first. Reads and file checks ask the process's save
 * queue first, so content handed over but not yet in place is seen. Replacements go to that queue,
 * and waiting for the disk waits for the queue's writes, then for the disk writer's syncs. Read
 * and folder failures are thrown as EFileError carrying errno.
 */
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <cstdlib>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/SaveQueue.h"
#include "platform/files/DiskWriterPosix.h"

namespace platform {

namespace {

std::string& ProgramFolderStorage() {
    // As a function-local static it is made at its first call, so any other static's
    // initialisation may use it.
    static std::string folder;
    return folder;
}

std::string WithTrailingSlash(std::string folder) {
    // An empty folder becomes "/"; "/a/" stays as it is.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool Exists(const std::string& path) {
    struct stat info {};
    // Any kind of entry counts. stat follows links, so a dangling link counts as missing.
    return ::stat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The entry of the folder whose name equals the given one in any letter case; of several such entries the
// first in listing order, so every run picks the same one.
std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
    // An empty folder means the current one, where relative paths start.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string match;
    while (dirent* entry = ::readdir(dir)) {
        // Example: "data" matches both "DATA" and "Data"; WindowsNameLess puts "DATA" first, so
        // "DATA" is kept.
        if (SameIgnoringCase(entry->d_name, name) && (match.empty() || WindowsNameLess(entry->d_name, match)))
            match = entry->d_name;
    }
    ::closedir(dir);
    return match;
}

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path) {
    // errno is read here, so the caller must leave it as the failing call set it.
    throw EFileError(errno, what + " \"" + path + "\"");
}

} // namespace

const std::string& ProgramFolder() {
    std::string& folder = ProgramFolderStorage();
    // The current folder is taken once, at the first call; changing folder later does not move it.
    if (folder.empty()) folder = WithTrailingSlash(std::filesystem::current_path().string());
    return folder;
}

void SetProgramFolder(const std::string& folder) {
    // Letter case is resolved first, then the path is made absolute against the current folder and
    // its "." and ".." are removed.
    ProgramFolderStorage() =
        WithTrailingSlash(std::filesystem::absolute(ResolvePath(folder)).lexically_normal());
}

std::string FolderOfExecutable(const char* argv0) {
    std::string invoked = argv0 ? argv0 : "";
    // With no slash, argv[0] was found through PATH and says nothing of the folder.
    if (invoked.find('/') == std::string::npos) {
        std::error_code error;
        auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) return WithTrailingSlash(self.parent_path().string());
        // Taken when /proc cannot be read.
        return ProgramFolder();
    }
    // Relative to the current folder, with symlinks not followed, so a link placed in a game
    // folder yields that folder.
    auto absolute = std::filesystem::absolute(invoked).lexically_normal();
    return WithTrailingSlash(absolute.parent_path().string());
}

std::string ResolvePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    // An empty path, or one that exists as written, only has its separators changed.
    if (native.empty() || Exists(native)) return native;

    std::string resolved;
    size_t pos = 0;
    // An absolute path keeps its root; a relative one starts with resolved empty, that is, from
    // the current folder.
    if (native.front() == '/') {
        resolved = "/";
        pos = 1;
    }
    bool matching = true;
    // "<=" lets the part after the last slash be handled. Example: "data\alllua.luac", on disk
    // "Data/AllLua.luac", gives "Data/" and then "Data/AllLua.luac".
    while (pos <= native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        std::string component = native.substr(pos, end - pos);
        bool last = end == native.size();
        if (!component.empty()) {
            // "." and ".." stay as written. After a component with no match in any case, the rest
            // is copied unchanged, since nothing can exist below it.
            if (matching && component != "." && component != ".." && !Exists(resolved + component)) {
                std::string found = FindEntryIgnoringCase(resolved, component);
                if (found.empty())
                    matching = false;
                else
                    component = found;
            }
            resolved += component;
        }
        // A trailing slash of the input is kept.
        if (!last) resolved += '/';
        pos = end + 1;
    }
    return resolved;
}

bool FileExists(std::string_view path) {
    // Content waiting in the save queue counts as an existing file.
    if (ProcessSaveQueue().PendingBytes(path)) return true;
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
    std::sort(names.begin(), names.end(), WindowsNameLess);
    return names;
}

std::FILE* OpenFileStream(std::string_view path, const char* mode) {
    return std::fopen(ResolvePath(path).c_str(), mode);
}

std::string ReadWholeFileOrThrow(std::string_view path) {
    // Bytes still waiting in the save queue take precedence over the disk.
    if (std::optional<std::string> pending = ProcessSaveQueue().PendingBytes(path))
        return std::move(*pending);
    std::string resolved = ResolvePath(path);
    int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowFileError("Cannot open the file", resolved);
    struct stat info {};
    // Opening a folder read-only succeeds, so a folder is refused here as EISDIR. errno is saved
    // because close may change it.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        int saved = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = saved;
        ThrowFileError("Cannot read the file", resolved);
    }
    std::string bytes;
    // The size is only a hint: reading goes on until end of file, so a file that grows, or one
    // reporting size 0, is still read whole.
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            ThrowFileError("Cannot read the file", resolved);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void ReplaceFilesAtomically(std::span<const FileContent> files) {
    ProcessSaveQueue().Write(files);
}

void ReplaceFilesInBackground(std::span<const FileContent> files,
                              std::function<void(const EFileError&)> report) {
    ProcessSaveQueue().Hand(files, std::move(report));
}

void WaitUntilWritesAreOnDisk() {
    // The queue's writes come first: the syncs they hand to the disk writer must have been added
    // before waiting on it.
    ProcessSaveQueue().WaitUntilWritten();
    ProcessDiskWriter().WaitUntilDone();
}

void ReportDiskWriteFailuresTo(std::function<void(const std::string&)> report) {
    // The report is called on the disk writer's thread.
    ProcessDiskWriter().SetFailureReport(std::move(report));
}

bool CreateFolders(std::string_view path) {
    try {
        CreateFoldersOrThrow(path);
        return true;
    } catch (const EFileError&) {
        return false;
    }
}

void CreateFoldersOrThrow(std::string_view path) {
    std::string resolved = ResolvePath(path);
    // Trailing slashes go, but a lone "/" stays.
    while (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    if (resolved.empty()) return;
    struct stat info {};
    // An entry that exists but is not a folder fails with ENOTDIR.
    if (::stat(resolved.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return;
        errno = ENOTDIR;
        ThrowFileError("Cannot create the folder", resolved);
    }
    size_t slash = resolved.rfind('/');
    // Parents are made first, recursively; slash > 0 stops at the root.
    if (slash != std::string::npos && slash > 0) CreateFoldersOrThrow(resolved.substr(0, slash));
    // EEXIST is accepted when another thread or process made the folder in between. The check
    // below still fails if a file appeared there instead.
    if (::mkdir(resolved.c_str(), 0777) != 0 && errno != EEXIST)
        ThrowFileError("Cannot create the folder", resolved);
    if (::stat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        ThrowFileError("Cannot create the folder", resolved);
    }
}

bool SetCurrentFolder(std::string_view path) {
    return ::chdir(ResolvePath(path).c_str()) == 0;
}

} // namespace platform
