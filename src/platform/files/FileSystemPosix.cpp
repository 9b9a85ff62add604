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
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/DiskWriterPosix.h"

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
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Windows lists names compared letter by letter in upper case ("A", "a2", "b", "C", "_x"); names that differ
// only in letter case, which Windows cannot hold side by side, keep a fixed order by their bytes.
bool WindowsNameLess(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return static_cast<unsigned char>(UpperAscii(c)); };
    auto less = [&](char x, char y) { return upper(x) < upper(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return false;
    return a < b;
}

// The entry of the folder whose name equals the given one in any letter case; of several such entries the
// first in listing order, so every run picks the same one.
std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string match;
    while (dirent* entry = ::readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, name) && (match.empty() || WindowsNameLess(entry->d_name, match)))
            match = entry->d_name;
    }
    ::closedir(dir);
    return match;
}

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path) {
    throw EFileError(errno, what + " \"" + path + "\"");
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path leads to through any symbolic links; a link to a file that does not exist yet leads to
// where that file will be created.
std::string FollowLinks(std::string path) {
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        if (hops == 40) {
            errno = ELOOP;
            ThrowFileError("Cannot write the file", path);
        }
        std::string destination(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        ssize_t length = ::readlink(path.c_str(), destination.data(), destination.size());
        if (length < 0) ThrowFileError("Cannot write the file", path);
        destination.resize(static_cast<size_t>(length));
        path = destination.front() == '/' ? destination : FolderOf(path) + "/" + destination;
    }
}

constexpr std::string_view TemporaryMark = ".tmp-";
constexpr size_t TemporarySuffixLength = 6;

bool IsTemporaryName(std::string_view name) {
    size_t suffix = TemporaryMark.size() + TemporarySuffixLength;
    return name.size() > suffix && name.substr(name.size() - suffix, TemporaryMark.size()) == TemporaryMark;
}

// A file whose new content is written but not yet in place.
struct PendingFile {
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile(PendingFile&& other) noexcept
        : Target(std::move(other.Target)), Temporary(std::move(other.Temporary)),
          Descriptor(std::exchange(other.Descriptor, -1)) {}
    ~PendingFile() {
        if (!Temporary.empty()) ::unlink(Temporary.c_str());
        if (Descriptor >= 0) ::close(Descriptor);
    }

    std::string Target;
    // The temporary name while the file has one.
    std::string Temporary;
    int Descriptor = -1;
};

std::string RandomSuffix() {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(TemporarySuffixLength, 'A');
    unsigned char bytes[TemporarySuffixLength];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes))
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(std::rand());
    for (size_t i = 0; i < TemporarySuffixLength; ++i)
        suffix[i] = Letters[bytes[i] % (sizeof Letters - 1)];
    return suffix;
}

// Opens an unnamed file in the target's folder; where the file system has no unnamed files, a named
// temporary file beside the target.
// The file is locked while this process has it open, so a temporary file that nobody holds locked was left by
// a run that ended in the middle of a save.
void OpenTemporary(PendingFile& file, mode_t mode) {
    std::string folder = FolderOf(file.Target);
    file.Descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (file.Descriptor >= 0) {
        ::flock(file.Descriptor, LOCK_EX | LOCK_NB);
        return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        ThrowFileError("Cannot write the file", file.Target);
    for (;;) {
        std::string temporary = file.Target + std::string(TemporaryMark) + RandomSuffix();
        file.Descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file.Descriptor >= 0) {
            ::flock(file.Descriptor, LOCK_EX | LOCK_NB);
            file.Temporary = temporary;
            return;
        }
        if (errno != EEXIST) ThrowFileError("Cannot write the file", file.Target);
    }
}

PendingFile WriteUnnamed(const FileContent& content) {
    PendingFile file;
    file.Target = FollowLinks(ResolvePath(content.Path));
    // An existing file keeps its permissions; a new one gets the usual ones under the process's umask.
    struct stat old {};
    bool exists = ::stat(file.Target.c_str(), &old) == 0;
    OpenTemporary(file, exists ? (old.st_mode & 07777) : 0666);
    if (exists && ::fchmod(file.Descriptor, old.st_mode & 07777) != 0)
        ThrowFileError("Cannot write the file", file.Target);
    std::string_view bytes = content.Bytes;
    while (!bytes.empty()) {
        ssize_t n = ::write(file.Descriptor, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError("Cannot write the file", file.Target);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    // Starts the content on its way to the disk without waiting for it. A rename over an existing file would
    // otherwise start it itself (ext4 does, so that a crash never shows the new name with no content), which
    // makes the renames of a set slow and leaves time between them.
    ::sync_file_range(file.Descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    return file;
}

// Links an unnamed file under a temporary name beside its target, ready for the rename.
void GiveTemporaryName(PendingFile& file) {
    if (!file.Temporary.empty()) return;
    std::string self = "/proc/self/fd/" + std::to_string(file.Descriptor);
    for (;;) {
        std::string temporary = file.Target + std::string(TemporaryMark) + RandomSuffix();
        // Through /proc, or, where it is not mounted, by the descriptor itself (which needs more rights).
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            linked = ::linkat(file.Descriptor, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            file.Temporary = temporary;
            return;
        }
        if (errno != EEXIST) ThrowFileError("Cannot write the file", file.Target);
    }
}

void RenameIntoPlace(PendingFile& file) {
    if (::rename(file.Temporary.c_str(), file.Target.c_str()) != 0)
        ThrowFileError("Cannot replace the file", file.Target);
    file.Temporary.clear();
}

} // namespace

const std::string& ProgramFolder() {
    std::string& folder = ProgramFolderStorage();
    if (folder.empty()) folder = WithTrailingSlash(std::filesystem::current_path().string());
    return folder;
}

void SetProgramFolder(const std::string& folder) {
    ProgramFolderStorage() =
        WithTrailingSlash(std::filesystem::absolute(ResolvePath(folder)).lexically_normal());
}

std::string FolderOfExecutable(const char* argv0) {
    std::string invoked = argv0 ? argv0 : "";
    if (invoked.find('/') == std::string::npos) {
        std::error_code error;
        auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) return WithTrailingSlash(self.parent_path().string());
        return ProgramFolder();
    }
    auto absolute = std::filesystem::absolute(invoked).lexically_normal();
    return WithTrailingSlash(absolute.parent_path().string());
}

std::string ResolvePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.empty() || Exists(native)) return native;

    std::string resolved;
    size_t pos = 0;
    if (native.front() == '/') {
        resolved = "/";
        pos = 1;
    }
    bool matching = true;
    while (pos <= native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        std::string component = native.substr(pos, end - pos);
        bool last = end == native.size();
        if (!component.empty()) {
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
    std::sort(names.begin(), names.end(), WindowsNameLess);
    return names;
}

std::FILE* OpenFileStream(std::string_view path, const char* mode) {
    return std::fopen(ResolvePath(path).c_str(), mode);
}

std::string ReadWholeFileOrThrow(std::string_view path) {
    std::string resolved = ResolvePath(path);
    int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowFileError("Cannot open the file", resolved);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        int saved = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = saved;
        ThrowFileError("Cannot read the file", resolved);
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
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

std::optional<std::string> ReadWholeFile(std::string_view path) {
    try {
        return ReadWholeFileOrThrow(path);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void ReplaceFileAtomically(std::string_view path, std::string_view bytes) {
    FileContent file{std::string(path), std::string(bytes)};
    ReplaceFilesAtomically(std::span<const FileContent>(&file, 1));
}

void ReplaceFilesAtomically(std::span<const FileContent> files) {
    std::vector<PendingFile> pending;
    pending.reserve(files.size());
    for (const FileContent& file : files)
        pending.push_back(WriteUnnamed(file));
    // Named and renamed back to back: nothing but these calls stands between the first rename and the last.
    for (PendingFile& file : pending)
        GiveTemporaryName(file);
    for (PendingFile& file : pending)
        RenameIntoPlace(file);
    for (PendingFile& file : pending) {
        DiskWriter::Job job{file.Descriptor, std::filesystem::absolute(FolderOf(file.Target)), file.Target};
        file.Descriptor = -1;
        ProcessDiskWriter().Add(std::move(job));
    }
}

void WaitUntilWritesAreOnDisk() {
    ProcessDiskWriter().WaitUntilDone();
}

void ReportDiskWriteFailuresTo(std::function<void(const std::string&)> report) {
    ProcessDiskWriter().SetFailureReport(std::move(report));
}

void RemoveStaleTemporaryFiles(std::string_view folder) {
    std::string resolved = WithTrailingSlash(ResolvePath(folder));
    for (const std::string& name : ListFolder(resolved)) {
        if (!IsTemporaryName(name)) continue;
        std::string path = resolved + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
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
    while (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    if (resolved.empty()) return;
    struct stat info {};
    if (::stat(resolved.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return;
        errno = ENOTDIR;
        ThrowFileError("Cannot create the folder", resolved);
    }
    size_t slash = resolved.rfind('/');
    if (slash != std::string::npos && slash > 0) CreateFoldersOrThrow(resolved.substr(0, slash));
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
