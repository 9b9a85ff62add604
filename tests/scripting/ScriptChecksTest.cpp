/*
 * Tests the script checks. NearestCallback names the known callback that a name narrowly misses,
 * CheckScriptText lists malformed Textures markers and LoadTextures calls that have no section to
 * go with them, and MessageLine reads the line number out of a Lua error message.
 */
#include "scripting/ScriptChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ScriptChecks, NamesTheCallbackANameNarrowlyMisses) {
    struct Case {
        const char* Name;
        const char* Nearest;
    };
    // Differences of letter case or of one missing or changed letter are named; an exact callback
    // name, including A_MouseWhell, gives an empty answer, as do names far from any callback.
    const Case cases[] = {
        {"A_Keydown", "A_KeyDown"}, {"A_MouseWheel", "A_MouseWhell"},
        {"a_update", "A_Update"},   {"A_Updat", "A_Update"},
        {"G_Repause", "G_RePause"}, {"G_EndGam", "G_EndGame"},
        {"A_KeyDown", ""},          {"A_MouseWhell", ""},
        {"draw_board", ""},         {"A_Initialise", ""},
        {"LoadLevel", ""},          {"B_Pause", "G_Pause"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestCallback(c.Name), c.Nearest) << c.Name;
}

TEST(ScriptChecks, FindsMisspeltMarkersAndLoadTexturesWithoutASection) {
    const std::vector<std::string> lines{
        "function A_Init()",       "  LoadTextures(\"sprites\")", "end",
        "--START Textures.lua",    "-- end textures.lua",         "-- a comment about textures",
        "--  START Textures.lua ",
    };
    const std::vector<TScriptProblem> problems = CheckScriptText(lines);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0].Line, 4);
    EXPECT_NE(problems[0].Text.find("\"-- START Textures.lua\""), std::string::npos);
    EXPECT_EQ(problems[1].Line, 5);
    EXPECT_NE(problems[1].Text.find("\"-- END Textures.lua\""), std::string::npos);
    EXPECT_EQ(problems[2].Line, 7);
    EXPECT_EQ(problems[3].Line, 2);
    EXPECT_NE(problems[3].Text.find("no Textures section"), std::string::npos);
}

TEST(ScriptChecks, AScriptWithItsSectionOrWithoutLoadTexturesIsFine) {
    EXPECT_TRUE(CheckScriptText({"LoadTextures(\"a\")", "-- START Textures.lua", "Textures = {", "}",
                                 "-- END Textures.lua"})
                    .empty());
    EXPECT_TRUE(
        CheckScriptText({"DrawPicture(\"src\", \"a.png\")", "-- LoadTextures is not needed"}).empty());
}

TEST(ScriptChecks, ReadsTheLineOfALuaMessage) {
    EXPECT_EQ(MessageLine("[string \"data/AllLua.lua\"]:12: boom"), 12);
    EXPECT_EQ(MessageLine("[string \"x\"]:7:"), 7);
    // A message without a ":<number>:" part gives an empty result.
    EXPECT_FALSE(MessageLine("attempt to call a nil value"));
    EXPECT_FALSE(MessageLine("[string \"x\"]: no number"));
}

} // namespace
