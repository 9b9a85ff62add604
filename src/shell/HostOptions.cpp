/*
 * Parses the host's command line into THostOptions and holds the usage and help texts.
 * ReadHostOptions walks the arguments once, left to right. Options set fields, and an option's
 * value is taken from the next argument, with whole numbers going through ReadCount. Any other
 * argument, and everything after "--", is kept in order as a game argument. A wrong command line
 * surfaces as an EHostOptionError with a message naming the option.
 */
#include "shell/HostOptions.h"

#include <charconv>

// The short form, with one command shape per line; HostHelp explains each option.
const char* const HostUsage =
    "usage: brim [--game DIR] [--headless] [--frames N] [--fixed-step MS] [--screenshot FILE]\n"
    "            [--input FILE] [--lua-runtime FILE] [--strict] [--watch] [--] [game arguments]\n"
    "       brim --new DIR\n"
    "       brim --package DIR OUT\n"
    "       brim --help | --version\n";

// Adjacent literals join into one text; the options it lists are the ones ReadHostOptions accepts.
const char* const HostHelp =
    "Runs the game of a folder: DIR/data/AllLua.lua (or its bundle AllLua.luac) with its pictures and "
    "sounds.\n"
    "\n"
    "Host options:\n"
    "  --game DIR         the game's folder (default: the folder the program is started from)\n"
    "  --headless         no visible window and no sound card (also without $DISPLAY and $WAYLAND_DISPLAY)\n"
    "  --frames N         close the window after N frames, as the player would (G_EndGame runs)\n"
    "  --fixed-step MS    game time advances exactly MS milliseconds per frame, for repeatable runs\n"
    "  --screenshot FILE  write the last frame to FILE as PNG when the run ends; FILE's folder must exist\n"
    "  --input FILE       replay input from FILE: lines \"FRAME EVENT ARGS\", events move x y, down/up x y,\n"
    "                     rdown/rup/mdown/mup x y, key N, keydown N, keyup N, text \"...\", wheel N,\n"
    "                     focus lost, focus gained, minimize, restore, close\n"
    "  --lua-runtime FILE the Lua 5.1 runtime library (default liblua5.1.so.0, on Windows Lua5.1.dll beside\n"
    "                     the program; libluajit-5.1.so.2 works too)\n"
    "  --strict           a warning caused by a script call ends the run as a script error at its line\n"
    "                     (exit code 1), as do the start-up checks' warnings and an error in A_KeyDown,\n"
    "                     G_Pause or G_RePause: for tests of a game\n"
    "  --watch            read the script, data/sounds/soundsID.lua and the texture atlases again when one "
    "of\n"
    "                     them changes, and start the game again in the same window; a script that does not\n"
    "                     load is reported and the running game goes on; an error that would end the run\n"
    "                     is reported (terminal and window) and the game waits for the next change\n"
    "  --new DIR          write a small starter game into DIR (new or empty) and end\n"
    "  --package DIR OUT  write the folder a player gets into OUT (new or empty): the game of DIR with its\n"
    "                     script bundled, without the author's files (logs, saves, editor files), and the\n"
    "                     program with the libraries and the Lua runtime a desktop system lacks; then end\n"
    "  --                 every argument after it is the game's\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "Game arguments: -w (window mode), [WIDTH,HEIGHT] (window size), -e a b ... (first: A_Init receives\n"
    "\"a;b;...\"), -s NAME.EXT (first: A_Init receives NAME).\n"
    "\n"
    "Exit codes: 0 the game ended, 1 the game failed (a script error, or --strict and a warning),\n"
    "2 the command line is wrong.\n"
    "The script reference is docs/scripting.md.\n";

namespace {

uint32_t ReadCount(const std::string& option, const std::string& text, uint32_t least) {
    uint32_t value = 0;
    // from_chars into uint32_t takes only digits, with no sign or spaces, and reports values past
    // 4294967295 as out of range.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Every failure gives the same message. "12x" stops before the end, "" is caught by the empty
    // test, and "--frames 0" is below its least of 1, while "--fixed-step 0" passes.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < least)
        throw EHostOptionError(option + " takes a whole number of at least " + std::to_string(least) +
                               ", not '" + text + "'");
    return value;
}

} // namespace

THostOptions ReadHostOptions(const std::vector<std::string>& arguments) {
    THostOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Everything after "--" is copied unread, so "-- --help" hands "--help" to the game.
        if (argument == "--") {
            options.GameArguments.insert(options.GameArguments.end(), arguments.begin() + i + 1,
                                         arguments.end());
            break;
        }
        // Advances i past the value it returns, so the value is never read as an option: "--game
        // --headless" makes "--headless" the folder.
        auto value = [&]() -> const std::string& {
            // The message names the option, for example "--frames needs a value" when "--frames"
            // is the last argument.
            if (i + 1 >= arguments.size()) throw EHostOptionError(argument + " needs a value");
            return arguments[++i];
        };
        // Options may come in any order and mixed with game arguments; an option that takes a
        // value and is repeated keeps the last value.
        if (argument == "--version")
            options.Version = true;
        else if (argument == "--help")
            options.Help = true;
        else if (argument == "--game")
            options.GameFolder = value();
        else if (argument == "--headless")
            options.Headless = true;
        else if (argument == "--frames")
            options.Frames = ReadCount(argument, value(), 1);
        else if (argument == "--fixed-step")
            options.FixedStep = ReadCount(argument, value(), 0);
        else if (argument == "--screenshot")
            options.ScreenshotFile = value();
        else if (argument == "--input")
            options.InputFile = value();
        else if (argument == "--lua-runtime")
            options.LuaRuntime = value();
        else if (argument == "--strict")
            options.Strict = true;
        else if (argument == "--watch")
            options.Watch = true;
        else if (argument == "--new")
            options.NewGameFolder = value();
        else if (argument == "--package") {
            // The two values are taken in order, the game folder first and then the output folder;
            // a missing second value throws.
            options.PackageGameFolder = value();
            options.PackageOutputFolder = value();
        } else if (argument.starts_with("--"))
            throw EHostOptionError("unknown option " + argument);
        else
            options.GameArguments.push_back(argument);
    }
    return options;
}
