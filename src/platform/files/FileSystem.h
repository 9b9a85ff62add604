#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The file layer. Engine code keeps Windows-style paths ("data\AllLua.luac"); every path handed to these
// functions may use "\" or "/" and, when it does not exist as written, is matched component by component
// without regard to letter case, so data authored on Windows opens unchanged.
namespace platform {

// The program folder (AppDir) as an absolute path ending in "/". It is the folder of the executable as
// invoked (a symlink placed in a game folder counts) unless SetProgramFolder named another.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);
// The folder of the executable named by argv[0], without resolving symlinks; /proc/self/exe when argv[0]
// carries no folder. On Windows the folder of the program's module, whatever argv[0] says.
std::string FolderOfExecutable(const char* argv0);

// A UTF-8 path as a path of the standard library and back. A plain std::string given to std::filesystem is
// read in the system's 8-bit code page on Windows, which garbles every other character.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The path as it exists on disk: separators made "/", and each component that is missing as written replaced
// by an existing entry of the same name in another letter case. Components that exist in no case are kept as
// written, so the result also names files that are about to be created. On Windows, whose names ignore
// letter case themselves, only the separators change.
std::string ResolvePath(std::string_view path);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
// Entry names of a folder (no "." and ".."), in the order Windows lists them: compared without regard to
// letter case, as upper case ("A", "a2", "b", "C", "_x"), whatever order the file system keeps.
std::vector<std::string> ListFolder(std::string_view folder);
// The order of ListFolder: names compared letter by letter in upper case; names that differ only in letter
// case, which Windows cannot hold side by side, keep a fixed order by their bytes.
bool WindowsNameLess(std::string_view a, std::string_view b);

// A file or folder that could not be read, written or created. The text says what could not be done with
// which file, then the system's reason: Cannot write the file "/x/GameParams.txt": No space left on device.
class EFileError : public std::system_error {
public:
    EFileError(int error, const std::string& what)
        : std::system_error(error, std::generic_category(), what) {}
};

// The file opened with one of the C library's modes ("rb", "wb", "ab"), its name handed to the system in the
// system's own encoding; null when it cannot be opened, with errno telling why.
std::FILE* OpenFileStream(std::string_view path, const char* mode);

// The whole file, or nothing when it cannot be read (missing, a folder, no permission). A file whose new
// content is still waiting to be written (ReplaceFilesInBackground) reads as that content, and FileExists
// counts it.
std::optional<std::string> ReadWholeFile(std::string_view path);
// The whole file; throws EFileError with the system's reason when it cannot be read.
std::string ReadWholeFileOrThrow(std::string_view path);

// Replaces the file's content so that a crash, a full disk or a failing disk leaves either the old content or
// the new one whole, never a mix and never a temporary file: the bytes go to an unnamed file in the target's
// folder, which is given a temporary name only when complete and renamed over the target at once. A symbolic
// link is written through: its target is replaced and the link stays. The new content is what every reader
// sees on return; the waiting until it is on the disk happens in the background (WaitUntilWritesAreOnDisk).
// The writing itself happens on the background writer's thread after what was handed to it before, and this
// waits for it. On Windows the bytes are written through to the disk under a temporary name beside the
// target, which is moved over it with write-through; a run killed before the move leaves that file to
// FinishInterruptedSaves.
// Throws EFileError.
void ReplaceFileAtomically(std::string_view path, std::string_view bytes);

// One file of a set written together.
struct FileContent {
    std::string Path;
    std::string Bytes;
};
// Replaces several files as one set: every new content is written first, then the files are named in a
// journal in the folder of the first file, then renamed into place one right after the other; a run that ends
// between two renames has the set completed by FinishInterruptedSaves at its next start, so no crash leaves
// files of different saves. Throws EFileError at the first failure; no file is replaced when writing a
// content failed.
void ReplaceFilesAtomically(std::span<const FileContent> files);
// The same, but returns at once: the background writer replaces the files, and a failure goes to the report
// on its thread. Until the files are in place, reading them gives the new content. A set handed over while
// an earlier set of the same files still waits replaces that one's content, so saving again and again never
// makes the caller wait for the disk. On Windows the files are written through to the disk before it returns,
// and a failure goes to the report on the caller's thread.
void ReplaceFilesInBackground(std::span<const FileContent> files,
                              std::function<void(const EFileError&)> report);

// Returns once every file handed over so far is in place and, its content and its name, on the disk. Every
// way out of the program passes here.
void WaitUntilWritesAreOnDisk();
// Where the failures found while waiting for the disk in the background go (the log), as one text each.
void ReportDiskWriteFailuresTo(std::function<void(const std::string&)> report);

// Completes the set of files whose renames a run ended in the middle of, as the journal in the folder names
// it, then removes the temporary files of this program's naming ("name.tmp-" and six characters) that a run
// ended in the middle of a save left in the folder. A save holds a lock on its temporary files and its
// journal, so those of a save going on in this or another running copy of the game stay.
void FinishInterruptedSaves(std::string_view folder);

// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateFolders(std::string_view path);
// The same; throws EFileError with the system's reason when the folder cannot be made (a file in its place,
// no permission).
void CreateFoldersOrThrow(std::string_view path);
// Changes the process's current folder; false when it cannot.
bool SetCurrentFolder(std::string_view path);

} // namespace platform
