#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A game folder that cannot be packaged, or a folder that cannot take the package.
class EGamePackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What to package and where, and who hears of the progress.
struct TGamePackage {
    // The author's game folder: the one with data/AllLua.lua (or its bundle).
    std::string GameFolder;
    // The folder the player gets: new, or empty.
    std::string OutputFolder;
    // The Lua runtime the game binds: a library name, as the engine setting lua_runtime gives it.
    std::string LuaRuntime;
    // One line of progress at a time.
    std::function<void(const std::string& line)> Progress;
};

// Writes the folder a player gets: the game's files with the scrambled bundle in place of the plain script,
// without the author's own files (logs, saves, editor and backup files, hidden files); the program; the
// libraries it loaded that a desktop system does not have, in lib/, which the program's run path looks in;
// and the Lua runtime beside the program. Throws EGamePackageError.
void WriteGamePackage(const TGamePackage& package);

// Whether a file of the game folder (its path relative to the folder, "/" between the parts) is the author's
// own and stays out of the package: logs, profiles, screenshots, editor and backup files, hidden files.
bool IsAuthorsFile(std::string_view relativePath);
// Whether a shared library (its file name) belongs to the system every desktop has, so that the package
// leaves it to the player's system: the C and C++ runtimes, the graphics drivers and display, the sound
// server's clients, fonts and the system's services.
bool IsSystemLibrary(std::string_view fileName);
