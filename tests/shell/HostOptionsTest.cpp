/*
 * Checks ReadHostOptions, which takes the host's own double-dash options out of the argument list
 * wherever they stand. Each option consumes its values, and all other arguments are kept in their
 * order as GameArguments for the game's own command line. A lone "--" ends the host options.
 * Unknown options and missing or bad values throw EHostOptionError. Every option named in
 * HostUsage must also be explained in HostHelp.
 */
#include "shell/HostOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(HostOptions, AreTakenOutFromAnyPositionLeavingTheGameArgumentsInOrder) {
    // The host options and their values are removed, leaving "-e", "alpha" and "-w" in their first
    // order.
    THostOptions options = ReadHostOptions({"-e", "--headless", "alpha", "--frames", "30", "--fixed-step",
                                            "16", "-w", "--screenshot", "shot.png", "--input", "in.txt",
                                            "--game", "g", "--lua-runtime", "l.so"});
    EXPECT_TRUE(options.Headless);
    EXPECT_EQ(options.Frames, 30u);
    EXPECT_EQ(options.FixedStep, 16u);
    EXPECT_EQ(options.ScreenshotFile, "shot.png");
    EXPECT_EQ(options.InputFile, "in.txt");
    EXPECT_EQ(options.GameFolder, "g");
    EXPECT_EQ(options.LuaRuntime, "l.so");
    EXPECT_FALSE(options.Help);
    EXPECT_FALSE(options.Version);
    EXPECT_EQ(options.GameArguments, (std::vector<std::string>{"-e", "alpha", "-w"}));
}

TEST(HostOptions, OptionValuesAreNotGameArguments) {
    // "-e" given as an option's value belongs to the option.
    THostOptions options = ReadHostOptions({"--game", "-e", "x"});
    EXPECT_EQ(options.GameFolder, "-e");
    EXPECT_EQ(options.GameArguments, (std::vector<std::string>{"x"}));
}

TEST(HostOptions, HelpAndVersion) {
    EXPECT_TRUE(ReadHostOptions({"x", "--help"}).Help);
    EXPECT_TRUE(ReadHostOptions({"--version"}).Version);
}

TEST(HostOptions, NoneGivenLeavesTheDefaults) {
    THostOptions options = ReadHostOptions({});
    EXPECT_FALSE(options.Headless);
    // Frames and FixedStep default to 0.
    EXPECT_FALSE(options.Frames);
    EXPECT_FALSE(options.FixedStep);
    EXPECT_TRUE(options.GameArguments.empty());
}

TEST(HostOptions, BadValuesAreRejected) {
    // --frames needs a whole positive integer, so "5x", "0" and "-3" fail. --fixed-step refuses
    // empty and negative text but, as the last check shows, accepts 0.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},       {"--frames", "0"},    {"--frames", "-3"},     {"--frames", "ten"},
        {"--frames", "5x"}, {"--fixed-step", ""}, {"--fixed-step", "-1"}, {"--game"},
        {"--input"},        {"--screenshot"},
    };
    for (const auto& arguments : cases)
        EXPECT_THROW(ReadHostOptions(arguments), EHostOptionError) << testing::PrintToString(arguments);
    EXPECT_EQ(ReadHostOptions({"--fixed-step", "0"}).FixedStep, 0u);
}

} // namespace

namespace {

TEST(HostOptions, UnknownOptionsAreRefusedAndDoubleDashEndsTheHostOptions) {
    // A misspelling, a wrong case or a missing letter is refused rather than passed on as a game
    // argument.
    for (const char* option : {"--headles", "--Help", "--frame"})
        EXPECT_THROW(ReadHostOptions({option}), EHostOptionError) << option;
    // Everything after "--" goes to the game, even a host option name such as "--headless".
    THostOptions options = ReadHostOptions({"--strict", "--watch", "--", "--headless", "-w"});
    EXPECT_TRUE(options.Strict);
    EXPECT_TRUE(options.Watch);
    EXPECT_FALSE(options.Headless);
    EXPECT_EQ(options.GameArguments, (std::vector<std::string>{"--headless", "-w"}));
    EXPECT_EQ(ReadHostOptions({"--new", "dir"}).NewGameFolder, "dir");
    EXPECT_THROW(ReadHostOptions({"--new"}), EHostOptionError);
    // --package takes the next two arguments as the game folder and the output folder, and with
    // only one it throws.
    options = ReadHostOptions({"--package", "game", "out", "-w"});
    EXPECT_EQ(options.PackageGameFolder, "game");
    EXPECT_EQ(options.PackageOutputFolder, "out");
    EXPECT_EQ(options.GameArguments, (std::vector<std::string>{"-w"}));
    EXPECT_THROW(ReadHostOptions({"--package", "game"}), EHostOptionError);
}

TEST(HostOptions, HelpExplainsEveryOptionOfTheUsage) {
    const std::string usage = HostUsage, help = HostHelp;
    // Each "--" in the usage text starts an option name, which ends at a space, ']', '|' or
    // newline. The help must hold that name on a line indented by two spaces and followed by a
    // space.
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        // With none of those characters left, end is npos and substr takes the rest of the text.
        size_t end = usage.find_first_of(" ]|\n", at);
        std::string option = usage.substr(at, end - at);
        EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << option;
    }
}

} // namespace
