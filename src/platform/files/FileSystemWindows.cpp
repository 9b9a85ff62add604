#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <utility>

#include <windows.h>

#include "platform/system/WindowsErrors.h"
#include "platform/system/WindowsText.h"

// Every name crosses to the system as UTF-16 through the wide ("W") calls; the C library's 8-bit calls would
// read it in the system's code page.
namespace platform {

namespace {

// Reached through a function: the log engine asks for the program folder while the program's globals are
// still being made.
std::string& ProgramFolderStorage() {
    static std::string folder;
    return folder;
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, DWORD error) {
    throw EFileError(ErrnoOfWindowsError(error), what + " \"" + path + "\"");
}

DWORD Attributes(const std::string& path) {
    return GetFileAttributesW(Wide(path).c_str());
}

constexpr std::string_view TemporaryMark = ".tmp-";
constexpr size_t TemporarySuffixLength = 6;

bool IsTemporaryName(std::string_view name) {
    size_t suffix = TemporaryMark.size() + TemporarySuffixLength;
    return name.size() > suffix && name.substr(name.size() - suffix, TemporaryMark.size()) == TemporaryMark;
}

std::string RandomSuffix() {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::string suffix(TemporarySuffixLength, 'A');
    for (char& letter : suffix)
        letter = Letters[source() % (sizeof Letters - 1)];
    return suffix;
}

// A file whose new content is written under a temporary name beside its target but not yet in place. The
// temporary file is open without sharing its deletion, so the sweep of stale temporary files by another
// running copy of the game cannot take it; a file of a run that was killed is open nowhere and goes.
struct PendingFile {
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile(PendingFile&& other) noexcept
        : Target(std::move(other.Target)), Temporary(std::move(other.Temporary)),
          Handle(std::exchange(other.Handle, INVALID_HANDLE_VALUE)) {}
    ~PendingFile() {
        Close();
        if (!Temporary.empty()) DeleteFileW(Wide(Temporary).c_str());
    }
    void Close() {
        if (Handle != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(Handle, INVALID_HANDLE_VALUE));
    }

    std::string Target;
    std::string Temporary;
    HANDLE Handle = INVALID_HANDLE_VALUE;
};

// Writes the content under a temporary name and waits until it is on the disk (write-through, then a flush of
// what the disk's own cache holds), so that the rename that follows never shows a name without its content.
PendingFile WriteTemporary(const FileContent& content) {
    PendingFile file;
    file.Target = ResolvePath(content.Path);
    for (;;) {
        std::string temporary = file.Target + std::string(TemporaryMark) + RandomSuffix();
        file.Handle = CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file.Handle != INVALID_HANDLE_VALUE) {
            file.Temporary = temporary;
            break;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            ThrowFileError("Cannot write the file", file.Target, error);
    }
    std::string_view bytes = content.Bytes;
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file.Handle, bytes.data(), chunk, &written, nullptr))
            ThrowFileError("Cannot write the file", file.Target, GetLastError());
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(file.Handle)) ThrowFileError("Cannot write the file", file.Target, GetLastError());
    return file;
}

void RenameIntoPlace(PendingFile& file) {
    file.Close();
    if (!MoveFileExW(Wide(file.Temporary).c_str(), Wide(file.Target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ThrowFileError("Cannot replace the file", file.Target, GetLastError());
    file.Temporary.clear();
}

} // namespace

const std::string& ProgramFolder() {
    std::string& folder = ProgramFolderStorage();
    if (folder.empty())
        folder = WithTrailingSlash(ResolvePath(Utf8FromPath(std::filesystem::current_path())));
    return folder;
}

void SetProgramFolder(const std::string& folder) {
    std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(ResolvePath(folder)));
    ProgramFolderStorage() = WithTrailingSlash(ResolvePath(Utf8FromPath(absolute.lexically_normal())));
}

std::string FolderOfExecutable(const char*) {
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
        if (length == 0) return ProgramFolder();
        if (length < module.size()) {
            module.resize(length);
            break;
        }
        module.resize(module.size() * 2);
    }
    std::string path = ResolvePath(Narrow(module));
    return WithTrailingSlash(path.substr(0, path.rfind('/')));
}

std::string ResolvePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool FileExists(std::string_view path) {
    DWORD attributes = Attributes(ResolvePath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(std::string_view path) {
    DWORD attributes = Attributes(ResolvePath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> ListFolder(std::string_view folder) {
    std::vector<std::string> names;
    std::string resolved = ResolvePath(folder);
    std::string pattern = (resolved.empty() ? std::string(".") : resolved) + "/*";
    WIN32_FIND_DATAW entry{};
    HANDLE search =
        FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(Narrow(name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    // NTFS keeps its own order and FAT none; the listing's order is the same on every file system.
    std::sort(names.begin(), names.end(), WindowsNameLess);
    return names;
}

std::FILE* OpenFileStream(std::string_view path, const char* mode) {
    return _wfopen(Wide(ResolvePath(path)).c_str(), Wide(mode).c_str());
}

std::string ReadWholeFileOrThrow(std::string_view path) {
    std::string resolved = ResolvePath(path);
    DWORD attributes = Attributes(resolved);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw EFileError(EISDIR, "Cannot read the file \"" + resolved + "\"");
    HANDLE file = CreateFileW(Wide(resolved).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ThrowFileError("Cannot open the file", resolved, GetLastError());
    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size)) bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            DWORD error = GetLastError();
            CloseHandle(file);
            ThrowFileError("Cannot read the file", resolved, error);
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    CloseHandle(file);
    return bytes;
}

void ReplaceFilesAtomically(std::span<const FileContent> files) {
    std::vector<PendingFile> pending;
    pending.reserve(files.size());
    for (const FileContent& file : files)
        pending.push_back(WriteTemporary(file));
    for (PendingFile& file : pending)
        RenameIntoPlace(file);
}

void ReplaceFilesInBackground(std::span<const FileContent> files,
                              std::function<void(const EFileError&)> report) {
    // The replacement is written through before it returns, so the files read as their new content at once.
    try {
        ReplaceFilesAtomically(files);
    } catch (const EFileError& error) {
        if (report) report(error);
    }
}

void WaitUntilWritesAreOnDisk() {
    // Every replacement waited for the disk before it returned.
}

void ReportDiskWriteFailuresTo(std::function<void(const std::string&)>) {
    // No failure is found later: each one was thrown by the replacement that met it.
}

void FinishInterruptedSaves(std::string_view folder) {
    std::string resolved = WithTrailingSlash(ResolvePath(folder));
    for (const std::string& name : ListFolder(resolved)) {
        // A save going on holds its temporary file open without sharing deletion, so the deletion fails.
        if (IsTemporaryName(name) && !DirectoryExists(resolved + name))
            DeleteFileW(Wide(resolved + name).c_str());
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
    while (resolved.size() > 1 && resolved.back() == '/' && resolved[resolved.size() - 2] != ':')
        resolved.pop_back();
    if (resolved.empty()) return;
    DWORD attributes = Attributes(resolved);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
        throw EFileError(ENOTDIR, "Cannot create the folder \"" + resolved + "\"");
    }
    size_t slash = resolved.rfind('/');
    if (slash != std::string::npos && slash > 0) CreateFoldersOrThrow(resolved.substr(0, slash + 1));
    if (!CreateDirectoryW(Wide(resolved).c_str(), nullptr)) {
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) ThrowFileError("Cannot create the folder", resolved, error);
    }
    if (!DirectoryExists(resolved))
        throw EFileError(ENOTDIR, "Cannot create the folder \"" + resolved + "\"");
}

bool SetCurrentFolder(std::string_view path) {
    return SetCurrentDirectoryW(Wide(ResolvePath(path)).c_str()) != 0;
}

} // namespace platform
