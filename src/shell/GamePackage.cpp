/*
 * Builds a player's package folder from an author's game folder. WriteGamePackage checks its
 * inputs first: a game folder with a script or bundle, an output folder that is new or empty and
 * not nested with the game folder, and a Lua runtime given as a name. It then copies, in order,
 * the game's files through CopyGameFiles (leaving out what IsAuthorsFile picks, the program and
 * the script), the bundle through WriteBundle, the program, each loaded library that
 * IsSystemLibrary does not claim into lib/, and the bound Lua runtime. Each copy goes through
 * CopyOrThrow, so a failed copy stops the run as an EGamePackageError, and progress lines go to
 * the package's Progress callback.
 */
#include "shell/GamePackage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/TextLines.h"
#include "platform/files/FileSystem.h"
#include "platform/system/LoadedLibraries.h"
#include "scripting/LuaLib.h"
#include "scripting/ScriptBundle.h"

namespace fs = std::filesystem;

namespace {

// File names of the libraries the player's system provides, by the start of the name up to ".so" or "-".
// What is tied to the machine (the C runtime, the graphics driver, the display and sound servers) must be
// the system's own; the rest is what every Debian or Ubuntu desktop carries below its display and sound.
constexpr std::array SystemLibraries{
    // C and C++ runtimes.
    "ld-linux", "libc", "libm", "libdl", "libpthread", "librt", "libresolv", "libutil", "libstdc++",
    "libgcc_s",
    // Graphics drivers and the display.
    "libGL", "libEGL", "libGLX", "libGLdispatch", "libOpenGL", "libdrm", "libgbm", "libX11", "libX11-xcb",
    "libXext", "libXcursor", "libXi", "libXfixes", "libXrandr", "libXss", "libXrender", "libXau", "libXdmcp",
    "libxcb", "libxkbcommon", "libwayland", "libdecor",
    // Sound servers' clients.
    "libasound", "libpulse", "libpulsecommon", "libasyncns", "libpipewire",
    // Fonts and the libraries the system's graphics and services are built on.
    "libfontconfig", "libfreetype", "libexpat", "libharfbuzz", "libgraphite2", "libbrotlicommon",
    "libbrotlidec", "libpng16", "libz", "libbsd", "libmd", "libdbus", "libsystemd", "libudev", "libcap",
    "libgcrypt", "libgpg-error", "liblz4", "liblzma", "libzstd", "libffi", "libglib", "libpcre2",
    "libselinux"};

// Receives the lower-cased file name from IsAuthorsFile, so "Map.BAK" is caught too; a name
// wrapped in '#' counts only with two or more characters, so "#" alone does not.
bool IsBackupName(std::string_view name) {
    for (std::string_view end : {"~", ".bak", ".orig", ".swp", ".swo", ".tmp"})
        if (name.ends_with(end)) return true;
    return name.size() > 1 && name.front() == '#' && name.back() == '#';
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// generic_string puts '/' between the parts on every platform, which the comparisons with
// "data/alllua.lua" and the nesting test in WriteGamePackage rely on.
std::string Slashed(const fs::path& path) {
    return path.generic_string();
}

// Makes the target's folders first; the copy runs only when that worked, and a failure of either
// step becomes an EGamePackageError naming both paths.
void CopyOrThrow(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (!error) fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        throw EGamePackageError("cannot copy " + from.string() + " to " + to.string() + ": " +
                                error.message());
}

// The game's files, the bundle in place of the plain script; the number of files copied and the author's
// files left out.
struct TGameFiles {
    size_t Copied = 0;
    std::vector<std::string> LeftOut;
};

TGameFiles CopyGameFiles(const fs::path& game, const fs::path& out, const std::string& programName) {
    TGameFiles files;
    std::error_code error;
    // increment(error) ends the loop on a read failure instead of throwing, and that failure
    // becomes an EGamePackageError after the loop.
    for (auto it = fs::recursive_directory_iterator(game, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Since the whole relative path is compared, only a file named like the program at the
        // folder's top is skipped, while the lower-cased script names match in any letter case.
        const fs::path relative = it->path().lexically_relative(game);
        const std::string name = Slashed(relative);
        if (it->is_directory()) {
            // A left-out folder is listed once with a trailing "/" and is not entered, so its
            // contents are not listed one by one.
            if (IsAuthorsFile(name)) {
                files.LeftOut.push_back(name + "/");
                it.disable_recursion_pending();
            }
            continue;
        }
        // The program (or a link to it) is replaced by the one the package carries; the script by its bundle.
        if (name == programName || Lower(name) == "data/alllua.lua" || Lower(name) == "data/alllua.luac")
            continue;
        if (IsAuthorsFile(name)) {
            files.LeftOut.push_back(name);
            continue;
        }
        CopyOrThrow(it->path(), out / relative);
        ++files.Copied;
    }
    if (error) throw EGamePackageError("cannot read " + game.string() + ": " + error.message());
    return files;
}

// data/AllLua.luac from the plain script when there is one (the bundle beside it may be older), else the
// bundle as it is.
void WriteBundle(const fs::path& game, const fs::path& out) {
    const std::string plain = platform::ResolvePath((game / "data" / "AllLua.lua").string());
    const fs::path bundle = out / "data" / "AllLua.luac";
    try {
        if (platform::FileExists(plain)) {
            const std::string text = JoinScriptLines(SplitTextLines(platform::ReadWholeFileOrThrow(plain)));
            platform::ReplaceFileAtomically(bundle.string(), ScrambleBundle(text, BundlePassWord()));
        } else {
            CopyOrThrow(platform::ResolvePath((game / "data" / "AllLua.luac").string()), bundle);
        }
    } catch (const platform::EFileError& error) {
        throw EGamePackageError(error.what());
    }
}

} // namespace

bool IsAuthorsFile(std::string_view relativePath) {
    const fs::path path{std::string(relativePath)};
    // Any part of the path that begins with '.', other than "." and "..", marks the file:
    // "data/.git/config" is left out.
    for (const fs::path& part : path)
        if (part.string().starts_with('.') && part != "." && part != "..") return true;
    const std::string name = path.filename().string();
    const std::string lower = Lower(name);
    if (IsBackupName(lower) || lower.ends_with(".log") || lower == "log.txt") return true;
    if (lower == "thumbs.db" || lower == "desktop.ini") return true;
    // Saves: the profiles, and screenshots taken with the screenshot key.
    if (lower == "zorvdata.cfg" || lower == "profile.txt" || lower == "profile2.txt" ||
        lower == "profile3.txt")
        return true;
    // The test runs on the lower-cased name, so "Screenshot-1.PNG" is left out too.
    return lower.starts_with("screenshot-") && lower.ends_with(".png");
}

bool IsSystemLibrary(std::string_view fileName) {
    for (std::string_view library : SystemLibraries)
        if (fileName.starts_with(library)) {
            std::string_view rest = fileName.substr(library.size());
            // The prefix must be followed by ".so", "-" or "_". So "libcap.so.2" does not match at
            // "libc" (the rest is "ap.so.2") but does match at "libcap".
            if (rest.starts_with(".so") || rest.starts_with("-") || rest.starts_with("_")) return true;
        }
    return false;
}

void WriteGamePackage(const TGamePackage& package) {
    // Both paths are made absolute and normalized so that the nesting test below compares like
    // with like.
    const fs::path game = fs::absolute(package.GameFolder).lexically_normal();
    const fs::path out = fs::absolute(package.OutputFolder).lexically_normal();
    std::error_code error;
    if (!fs::is_directory(game, error)) throw EGamePackageError(package.GameFolder + " is not a folder");
    if (!platform::FileExists(platform::ResolvePath((game / "data" / "AllLua.lua").string())) &&
        !platform::FileExists(platform::ResolvePath((game / "data" / "AllLua.luac").string())))
        throw EGamePackageError(package.GameFolder + " is not a game folder: it has no data/AllLua.lua or " +
                                "data/AllLua.luac");
    // An output path that already exists passes only when it is a folder with nothing in it.
    if (fs::exists(out, error) && !(fs::is_directory(out, error) && fs::is_empty(out, error)))
        throw EGamePackageError(package.OutputFolder +
                                " exists and is not an empty folder: a package goes into a new one");
    // The trailing "/" keeps sibling names apart: "/a/game2/" does not start with "/a/game/",
    // while "/a/game/out/" does.
    const std::string outText = Slashed(out) + "/", gameText = Slashed(game) + "/";
    if (outText.starts_with(gameText) || gameText.starts_with(outText))
        throw EGamePackageError("the package folder and the game folder must not be inside each other");
    // A name containing '/' is a path on the author's machine; only a bare library name is
    // accepted.
    if (package.LuaRuntime.find('/') != std::string::npos)
        throw EGamePackageError("the Lua runtime is named by a path (" + package.LuaRuntime +
                                "), which a player's machine does not have: give brim.ini's lua_runtime as "
                                "a library name");

    const std::string program = platform::ProgramFile();
    if (program.empty()) throw EGamePackageError("cannot find the program's own file");
    const std::string programName = fs::path(program).filename().string();
    package.Progress("Packaging " + Slashed(game) + " into " + Slashed(out));

    TGameFiles files = CopyGameFiles(game, out, programName);
    WriteBundle(game, out);
    package.Progress("  the game: " + std::to_string(files.Copied) +
                     " files, and data/AllLua.luac, the scrambled bundle, in place of the plain script");
    if (!files.LeftOut.empty()) {
        std::string names;
        for (const std::string& name : files.LeftOut)
            names += (names.empty() ? "" : ", ") + name;
        package.Progress("  left out as the author's own: " + names);
    }
    if (platform::FileExists((game / "GameParams.txt").string()))
        package.Progress("  note: GameParams.txt is in the package: its values override every player's "
                         "settings");

    CopyOrThrow(program, out / programName);
    // Sets rwxr-xr-x on the copied program; this call takes the error_code overload and so does
    // not throw.
    fs::permissions(out / programName,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    size_t libraries = 0;
    // Each library the running program has loaded is a candidate; those IsSystemLibrary rejects
    // are copied into lib/ under their file name.
    for (const std::string& file : platform::LoadedLibraryFiles()) {
        const std::string name = fs::path(file).filename().string();
        if (IsSystemLibrary(name)) continue;
        CopyOrThrow(file, out / "lib" / name);
        ++libraries;
    }
    package.Progress("  the program: " + programName + ", with " + std::to_string(libraries) +
                     " libraries in lib/ that a desktop system does not have");

    const std::intptr_t runtime = BindScriptRuntime(package.LuaRuntime);
    // A positive result from BindScriptRuntime is taken as the library's handle and turned into
    // its file. Otherwise the name stays empty and packaging stops with ScriptRuntimeLoadError's
    // text.
    const std::string runtimeFile =
        runtime > 0 ? platform::SharedLibraryFile(reinterpret_cast<void*>(runtime)) : std::string();
    if (runtimeFile.empty())
        throw EGamePackageError("cannot find the Lua runtime " + ScriptRuntimeFileName + ": " +
                                ScriptRuntimeLoadError());
    CopyOrThrow(runtimeFile, out / ScriptRuntimeFileName);
    package.Progress("  the Lua runtime: " + ScriptRuntimeFileName + ", beside the program");
    package.Progress("Done: the player runs " + Slashed(out / programName) +
                     "; the folder may be moved or copied anywhere");
}
