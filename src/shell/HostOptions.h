#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The host's own options, recognised anywhere on the command line and taken out before the game's
// command-line rules see the arguments.
struct THostOptions {
    // The program folder in place of the executable's folder.
    std::string GameFolder;
    // No visible window and no sound card.
    bool Headless = false;
    // After this many frame turns the window is closed as by the player.
    std::optional<uint32_t> Frames;
    // The millisecond tick advances by exactly this much per frame turn.
    std::optional<uint32_t> FixedStep;
    // The last presented frame is written here as PNG when the run ends.
    std::string ScreenshotFile;
    // Input events are replayed from this file.
    std::string InputFile;
    // The Lua runtime library to bind.
    std::string LuaRuntime;
    // Warnings caused by a script call end the run as script errors at the line that caused them.
    bool Strict = false;
    // The script, the sound table and the texture atlases are read again whenever one of them changes.
    bool Watch = false;
    // A starter game is written into this folder, and nothing else is done.
    std::string NewGameFolder;
    // The game folder to package, and the folder the package goes into; nothing else is done.
    std::string PackageGameFolder;
    std::string PackageOutputFolder;
    bool Help = false;
    bool Version = false;
    // Everything else, in order: the game's own arguments.
    std::vector<std::string> GameArguments;
};

// A host option without its value, with a value that is not what the option takes, or an option that does not
// exist.
class EHostOptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The usage lines, and the help text that explains every option.
extern const char* const HostUsage;
extern const char* const HostHelp;

// Reads the arguments after the program path. Every argument that starts with "--" is a host option, up to an
// argument "--" that hands all the arguments after it to the game. Throws EHostOptionError.
THostOptions ReadHostOptions(const std::vector<std::string>& arguments);
