#include "shell/HostOptions.h"

#include <charconv>

const char* const HostUsage =
    "usage: brim [--game DIR] [--headless] [--frames N] [--fixed-step MS] [--screenshot FILE]\n"
    "            [--input FILE] [--lua-runtime FILE] [--help] [--version] [game arguments]\n";

namespace {

uint32_t ReadCount(const std::string& option, const std::string& text, uint32_t least) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw EHostOptionError(argument + " needs a value");
            return arguments[++i];
        };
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
        else
            options.GameArguments.push_back(argument);
    }
    return options;
}
