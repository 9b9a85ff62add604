/*
 * Tests ReadTexturesSection, which reads the picture descriptions between the "-- START
 * Textures.lua" and "-- END Textures.lua" lines into a TPictureList. It can also list problem
 * lines in an optional vector. Section wraps body lines with one code line, the start line and the
 * "Textures = {" line that follows it. It ends them with the end line and a description that must
 * never be read. Problem and error lines are zero-based indexes into the lines given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TextConversions.h"
#include "render/TexturesSection.h"

namespace {

// The body starts at index 3; the after.png line tests that reading stops at the end line.
std::vector<std::string> Section(std::vector<std::string> body) {
    std::vector<std::string> lines{"x = 1", "-- START Textures.lua", "Textures = {"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("-- END Textures.lua");
    lines.push_back(
        "{name=\"after.png\";Texture=\"atlas\";PosX=1;PosY=1;Width=1;Height=1;Rotate=0;Compress=0;},");
    return lines;
}

} // namespace

TEST(TexturesSection, ReadsEveryFieldOfADescription) {
    TPictureList list =
        ReadTexturesSection(Section({"{name=\"button.png\"; Texture=\"atlas\"; PosX=16; PosY=32; Width=64; "
                                     "Height=48; Rotate=True; Compress=0;},"}));
    ASSERT_EQ(list.size(), 1u);
    const tTexSurface& picture = list[0];
    EXPECT_EQ(picture.Name, "button.png");
    EXPECT_EQ(picture.Texture, "atlas");
    EXPECT_EQ(picture.PosX, 16);
    EXPECT_EQ(picture.PosY, 32);
    EXPECT_EQ(picture.Width, 64);
    EXPECT_EQ(picture.Height, 48);
    EXPECT_TRUE(picture.Rotate);
    EXPECT_FALSE(picture.Compress);
    // Link, Loaded and FreeFileBytes are not in the text; they keep their initial values -1, false
    // and false.
    EXPECT_EQ(picture.Link, -1);
    EXPECT_FALSE(picture.Loaded);
    EXPECT_FALSE(picture.FreeFileBytes);
}

TEST(TexturesSection, BooleansInAnyCaseOrAsNumbers) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {{"TRUE", true}, {"false", false}, {"tRuE", true}, {"1", true},
                 {"0", false},   {"-2", true},     {"0.0", false}};
    for (const Case& c : cases) {
        TPictureList list = ReadTexturesSection(
            Section({std::string("{name=\"a.png\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;Rotate=") +
                     c.text + ";Compress=" + c.text + ";"}));
        ASSERT_EQ(list.size(), 1u) << c.text;
        EXPECT_EQ(list[0].Rotate, c.value) << c.text;
        EXPECT_EQ(list[0].Compress, c.value) << c.text;
    }
}

TEST(TexturesSection, BooleanTextThatIsNoBooleanIsAnErrorOfItsLine) {
    try {
        // The first description lacks Compress and is still accepted; the second one's "yes"
        // throws, and its line is index 4.
        ReadTexturesSection(Section({"{name=\"a.png\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;Rotate=0;",
                                     "{name=\"b.png\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;"
                                     "Rotate=yes;Compress=0;"}));
        FAIL() << "no error";
    } catch (const ETexturesLineError& error) {
        EXPECT_STREQ(error.what(), "'yes' is not a valid boolean value");
        EXPECT_EQ(error.Line, 4u);
    }
}

TEST(TexturesSection, AMissingEndLineIsOneProblemAtTheStartLine) {
    // The table, then the script's code: the code is read as section lines but not listed as problems.
    std::vector<TSectionProblem> problems;
    TPictureList list = ReadTexturesSection(
        {"x = 1", "-- START Textures.lua", "Textures = {",
         "{name=\"a.png\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;Rotate=0;Compress=0;};", " b = 1", "}",
         "function A_Init() end", "  sound = LoadSound('a.wav')"},
        &problems);
    EXPECT_EQ(list.size(), 1u);
    ASSERT_EQ(problems.size(), 2u);
    // The problem for the missing end line points at index 1, the start line.
    EXPECT_EQ(problems[0].Line, 1u);
    EXPECT_EQ(problems[0].Text,
              "the Textures section has no end line \"-- END Textures.lua\": every later line "
              "of the script is read as part of it");
    // The " b = 1" line inside the table is listed as skipped; the closing brace and the code
    // after it are not listed.
    EXPECT_EQ(problems[1].Line, 4u);
    EXPECT_NE(problems[1].Text.find("skipped"), std::string::npos);
}

TEST(TexturesSection, IntegerTextThatIsNoIntegerReadsAsZero) {
    TPictureList list = ReadTexturesSection(
        Section({"{name=\"a.png\";Texture=\"t\";PosX=ten;PosY=$10;Width=;Height=7px;Rotate=0;Compress=0;"}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].PosX, 0);
    // "$10" is read as hexadecimal and gives 16; "ten", an empty value and "7px" all give 0.
    EXPECT_EQ(list[0].PosY, 16);
    EXPECT_EQ(list[0].Width, 0);
    EXPECT_EQ(list[0].Height, 0);
}

TEST(TexturesSection, MissingKeysKeepTheirInitialValues) {
    TPictureList list = ReadTexturesSection(Section({"{name=\"a.png\";PosY=5;"}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "a.png");
    EXPECT_EQ(list[0].Texture, "");
    EXPECT_EQ(list[0].PosX, 0);
    EXPECT_EQ(list[0].PosY, 5);
    // The keys that are left out keep their initial values: empty Texture, zero PosX and false
    // Rotate.
    EXPECT_FALSE(list[0].Rotate);
}

TEST(TexturesSection, OnlyLinesBeginningWithABraceAreDescriptions) {
    TPictureList list = ReadTexturesSection(Section({
        "  {name=\"indented.png\";Texture=\"t\";",
        "-- {name=\"comment.png\";",
        "{abcd=\"one.png\";Texture=\"t\";",
        "",
        "{n=\"two.jpg\";Texture=\"t\";",
    }));
    // Only lines whose first character is "{" count. The name starts after the first seven
    // characters, so "{abcd=\"" gives "one.png" and "{n=\"two" gives ".jpg".
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "one.png") << "the key's own text is ignored";
    EXPECT_EQ(list[1].Name, ".jpg") << "the first seven characters are the prefix, whatever they hold";
}

TEST(TexturesSection, SectionBoundaries) {
    const std::string description = "{name=\"a.png\";Texture=\"t\";";
    // Without a start line the list stays empty.
    EXPECT_TRUE(ReadTexturesSection({description, description}).empty());
    // The line right after the start line is skipped, whatever it holds.
    EXPECT_EQ(ReadTexturesSection({"-- START Textures.lua", description, description}).size(), 1u);
    // An end line right after the skipped line gives an empty list.
    EXPECT_TRUE(
        ReadTexturesSection({"-- START Textures.lua", "Textures = {", "-- END Textures.lua", description})
            .empty());
    // Without an end line the section runs to the last line.
    EXPECT_EQ(ReadTexturesSection({"-- START Textures.lua", "x", description, "y", description}).size(), 2u);
}

TEST(TexturesSection, EachValueEndsAtTheNextUnconsumedSemicolon) {
    // Fields out of their order: PosX and PosY find their semicolons taken before their keys, and Width runs
    // on to the fifth semicolon; Height, in its place, is read.
    TPictureList list =
        ReadTexturesSection(Section({"{name=\"a.png\";Texture=\"atlas\";Width=5;PosX=3;PosY=4;Height=6;"}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Texture, "atlas");
    EXPECT_EQ(list[0].PosX, 0);
    EXPECT_EQ(list[0].PosY, 0);
    EXPECT_EQ(list[0].Width, 0);
    EXPECT_EQ(list[0].Height, 6);
}

TEST(TexturesSection, ListsTheLinesItSkipsOrReadsWrong) {
    const std::string good =
        "{name=\"a.png\";Texture=\"atlas\";PosX=0;PosY=0;Width=1;Height=1;Rotate=False;};";
    std::vector<TSectionProblem> problems;
    TPictureList list =
        ReadTexturesSection(Section({good, "", "  -- a comment", "}", "  " + good,
                                     "{name=\"b.png\";Texture=\"atlas\";Width=5;PosX=3;PosY=4;Height=6;",
                                     "{name=\"c.png\";PosX=1;"}),
                            &problems);
    // good, b.png and c.png are read; the indented copy is not a description.
    EXPECT_EQ(list.size(), 3u);
    ASSERT_EQ(problems.size(), 3u);
    // Indexes in the lines: the section's body starts at index 3.
    EXPECT_EQ(problems[0].Line, 7u);
    EXPECT_NE(problems[0].Text.find("skipped"), std::string::npos) << problems[0].Text;
    EXPECT_EQ(problems[1].Line, 8u);
    EXPECT_NE(problems[1].Text.find("in this order"), std::string::npos) << problems[1].Text;
    EXPECT_EQ(problems[2].Line, 9u);
    EXPECT_NE(problems[2].Text.find("in this order"), std::string::npos) << problems[2].Text;
}

// The first seven characters are the name's prefix whatever they say; lines read right are no problem.
TEST(TexturesSection, TheNameKeyIsNotCheckedSinceItIsNotRead) {
    std::vector<TSectionProblem> problems;
    TPictureList list = ReadTexturesSection(
        Section({"{Name=\"p.png\";Texture=\"atlas\";PosX=1;PosY=2;Width=3;Height=4;Rotate=False;Compress=False;},",
                 "{NAME=\"q.png\";Texture=\"atlas\";PosX=1;PosY=2;Width=3;Height=4;",
                 "{nm  =\"r.png\";Texture=\"atlas\";PosX=1;PosY=2;Width=3;Height=4;",
                 "{Name=\"s.png\";Texture=\"atlas\";PosY=2;PosX=1;Width=3;Height=4;"}),
        &problems);
    // Any seven-character prefix works; q.png and r.png lack Rotate and Compress but are not
    // listed, while s.png, with PosY before PosX at index 6, is.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Name, "p.png");
    EXPECT_EQ(list[0].Height, 4);
    EXPECT_EQ(list[2].Name, "r.png");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Line, 6u);
    EXPECT_NE(problems[0].Text.find("in this order"), std::string::npos) << problems[0].Text;
}
