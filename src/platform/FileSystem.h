#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file layer. Engine code keeps Windows-style paths ("data\AllLua.luac"); every path handed to these
// functions may use "\" or "/" and, when it does not exist as written, is matched component by component
// without regard to letter case, so data authored on Windows opens unchanged.
namespace platform {

// The program folder (AppDir) as an absolute path ending in "/". It is the folder of the executable as invoked
// (a symlink placed in a game folder counts) unless SetProgramFolder named another.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);
// The folder of the executable named by argv[0], without resolving symlinks; /proc/self/exe when argv[0]
// carries no folder.
std::string FolderOfExecutable(const char* argv0);

// The path as it exists on disk: separators made "/", and each component that is missing as written replaced
// by an existing entry of the same name in another letter case. Components that exist in no case are kept as
// written, so the result also names files that are about to be created.
std::string ResolvePath(std::string_view path);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
// Entry names of a folder (no "." and ".."), in the order the file system lists them.
std::vector<std::string> ListFolder(std::string_view folder);

// The whole file, or nothing when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadWholeFile(std::string_view path);
// The whole file; throws std::system_error with the system's reason when it cannot be read.
std::string ReadWholeFileOrThrow(std::string_view path);
// Writes the bytes to a temporary file in the same folder, flushes it to disk and renames it over the target,
// so a crash or a full disk leaves either the old file or the new one whole. Throws std::system_error.
void ReplaceFileAtomically(std::string_view path, std::string_view bytes);
// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateFolders(std::string_view path);
// Changes the process's current folder; false when it cannot.
bool SetCurrentFolder(std::string_view path);

} // namespace platform
