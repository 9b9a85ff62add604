/*
 * Checks how ReadCommandLine turns the game's argument list into a TCommandLine. A "-w" argument
 * sets Windowed, and any "[width,height]" argument sets the requested size. A first argument of
 * "-e" collects the other arguments into CmdParamText, each followed by ';'. A first argument of
 * "-s" takes the next argument, cut before its first dot, as CmdShortName, and with no next
 * argument sets StopAtOnce. Size parts that are not integers throw EConvertError, which quotes the
 * offending text.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TextConversions.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, NoArgumentsLeaveEverythingAtItsStart) {
    TCommandLine line = ReadCommandLine({});
    EXPECT_FALSE(line.Windowed);
    EXPECT_EQ(line.RequestedWindowWidth, 0);
    EXPECT_EQ(line.RequestedWindowHeight, 0);
    EXPECT_EQ(line.CmdParamText, "");
    EXPECT_EQ(line.CmdShortName, "");
    EXPECT_FALSE(line.StopAtOnce);
}

TEST(CommandLine, LeadingMinusECollectsTheOtherArguments) {
    // The leading "-e" and the later "-w" are not collected, and neither is "[800,600]", which
    // sets the size instead, so only "alpha;beta;" remains.
    TCommandLine line = ReadCommandLine({"-e", "alpha", "-w", "beta", "[800,600]"});
    EXPECT_TRUE(line.Windowed);
    EXPECT_EQ(line.RequestedWindowWidth, 800);
    EXPECT_EQ(line.RequestedWindowHeight, 600);
    EXPECT_EQ(line.CmdParamText, "alpha;beta;");
}

TEST(CommandLine, CollectingSkipsEveryArgumentContainingABracket) {
    // "a[b" is dropped only because it holds a bracket, and the trailing "-e" is dropped too,
    // while "-s" and "c" are kept. With nothing else to collect, the text stays empty rather than
    // becoming ";".
    EXPECT_EQ(ReadCommandLine({"-e", "a[b", "-s", "c", "-e"}).CmdParamText, "-s;c;");
    EXPECT_EQ(ReadCommandLine({"-e"}).CmdParamText, "");
}

TEST(CommandLine, MinusEAndMinusSCountOnlyAsTheFirstArgument) {
    // An "-e" in the second position is an ordinary argument, so neither the collecting nor the
    // short name starts.
    TCommandLine notFirst = ReadCommandLine({"alpha", "-e", "beta"});
    EXPECT_EQ(notFirst.CmdParamText, "");
    EXPECT_EQ(notFirst.CmdShortName, "");

    // Once "-s" comes first, a later "-e" starts no collecting.
    TCommandLine shortFirst = ReadCommandLine({"-s", "x", "-e", "y"});
    EXPECT_EQ(shortFirst.CmdShortName, "x");
    EXPECT_EQ(shortFirst.CmdParamText, "");
}

TEST(CommandLine, ShortNameIsCutBeforeItsFirstDot) {
    struct Case {
        const char* argument;
        const char* shortName;
    };
    // The cut is at the first dot, so "a.b.c" keeps "a", a name without a dot is kept whole, and a
    // dot at position 0 leaves an empty name.
    const Case cases[] = {{"level3.dat", "level3"}, {"a.b.c", "a"}, {"name", "name"}, {".hidden", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadCommandLine({"-s", c.argument}).CmdShortName, c.shortName);
}

TEST(CommandLine, MinusSWithoutANameStopsAtOnce) {
    EXPECT_TRUE(ReadCommandLine({"-s"}).StopAtOnce);
    EXPECT_FALSE(ReadCommandLine({"-s", "x"}).StopAtOnce);
}

TEST(CommandLine, LaterSizeArgumentWins) {
    // Arguments are read left to right and each size overwrites the last, so [1280,720] replaces
    // [1024,768].
    TCommandLine line = ReadCommandLine({"[1024,768]", "-w", "[1280,720]"});
    EXPECT_EQ(line.RequestedWindowWidth, 1280);
    EXPECT_EQ(line.RequestedWindowHeight, 720);
}

TEST(CommandLine, SizeArgumentsThatAreNoNumbersAreConversionErrors) {
    struct Case {
        const char* argument;
        const char* message;
    };
    // The height is the text from the first comma up to the closing bracket, so "[1,2,3]" fails on
    // '2,3'. An empty width, or a missing comma or closing bracket, is reported on an empty value
    // ''.
    const Case cases[] = {
        {"[1024;768]", "'' is not a valid integer value"}, {"[a,b]", "'a' is not a valid integer value"},
        {"[1024,768", "'' is not a valid integer value"},  {"[,768]", "'' is not a valid integer value"},
        {"[1,2,3]", "'2,3' is not a valid integer value"}, {"[1024,x]", "'x' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        try {
            ReadCommandLine({c.argument});
            ADD_FAILURE() << c.argument << " was accepted";
        } catch (const EConvertError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.argument;
        }
    }
}

TEST(CommandLine, NegativeSizesAreIntegersToo) {
    // A leading sign is accepted on either part, and "+7" reads as 7.
    TCommandLine line = ReadCommandLine({"[-5,+7]"});
    EXPECT_EQ(line.RequestedWindowWidth, -5);
    EXPECT_EQ(line.RequestedWindowHeight, 7);
}

} // namespace
