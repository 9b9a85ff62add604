/*
 * Tests how the Lua runtime library is bound into the LuaApi table, once for each runtime in
 * ScriptRuntimes. It covers the X-macro list of entry points and binding by an empty, absent,
 * unloadable or wrong library name. A bind that fails to load leaves nothing bound, while a
 * library that loads but lacks an entry stays bound but incomplete. The last test drives the
 * shorthand macros on a real state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "scripting/LuaLib.h"
#include "scripting/ScriptError.h"

class LuaLibTest : public ScriptRuntimeTest {};

TEST(LuaLib, TableHoldsTheRuntimesEntryPointsInTheirOrder) {
// Each entry expands to +1, so after the leading 0 the list becomes a sum equal to its number of
// entries.
#define BRIM_COUNT_ENTRY(name) +1
    EXPECT_EQ(0 BRIM_SCRIPT_RUNTIME_ENTRIES(BRIM_COUNT_ENTRY), 121);
#undef BRIM_COUNT_ENTRY
    std::vector<std::string> names;
// Stringizing each entry collects the names in list order, which are checked at fixed positions
// below.
#define BRIM_NAME_ENTRY(name) names.push_back(#name);
    BRIM_SCRIPT_RUNTIME_ENTRIES(BRIM_NAME_ENTRY)
#undef BRIM_NAME_ENTRY
    EXPECT_EQ(names.front(), "lua_newstate");
    EXPECT_EQ(names[56], "lua_pcall");
    EXPECT_EQ(names[79], "luaopen_base");
    EXPECT_EQ(names.back(), "luaL_pushresult");
}

TEST_P(LuaLibTest, BindsEveryEntryOfTheRuntime) {
    EXPECT_TRUE(ScriptRuntimeBound());
    EXPECT_TRUE(ScriptRuntimeComplete());
    EXPECT_NE(LuaApi.lua_newstate, nullptr);
    EXPECT_NE(LuaApi.luaL_pushresult, nullptr);
}

TEST_P(LuaLibTest, EmptyNameBindsTheEarlierNameAgain) {
    // An empty name binds the file name kept from the last bind, here the runtime under test; a
    // positive result means it bound.
    ASSERT_GT(BindScriptRuntime(""), 0);
    EXPECT_EQ(ScriptRuntimeFileName, GetParam());
    EXPECT_TRUE(ScriptRuntimeComplete());
}

TEST_P(LuaLibTest, PrefersTheRuntimeInTheCurrentFolder) {
    // A file of the runtime's name in the current folder is taken before the system's library; this one is no
    // library at all, so the loader refuses it.
    WriteText(root / GetParam(), "not a library");
    // -2 means a file was found but the loader refused it, and the load error names that file.
    EXPECT_EQ(BindScriptRuntime(""), -2);
    EXPECT_NE(ScriptRuntimeLoadError().find(GetParam()), std::string::npos) << ScriptRuntimeLoadError();
}

TEST_P(LuaLibTest, FailedSecondBindLeavesNothingBound) {
    // -1 means no file was found; even so, the runtime bound before is released and its entries
    // are null.
    EXPECT_EQ(BindScriptRuntime((root / "absent.so").string()), -1);
    EXPECT_FALSE(ScriptRuntimeBound());
    EXPECT_FALSE(ScriptRuntimeComplete());
    EXPECT_EQ(LuaApi.lua_gettop, nullptr);
    EXPECT_EQ(BindScriptRuntime("libdoes-not-exist.so.7"), -1);
    WriteText(root / "refused.so", "not a library");
    EXPECT_EQ(BindScriptRuntime((root / "refused.so").string()), -2);
    EXPECT_FALSE(ScriptRuntimeBound());
    EXPECT_NE(ScriptRuntimeLoadError().find("refused.so"), std::string::npos);
}

TEST_P(LuaLibTest, LibraryWithoutTheEntriesIsRefusedByName) {
    try {
        // libz loads but has no lua_newstate, the first entry in the list, so the bind throws with
        // that name.
        BindScriptRuntime("libz.so.1");
        FAIL() << "no error";
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "Cannot load method 'lua_newstate' from dynamic library.");
    }
    // The library stays loaded, but the table is not complete, so no state may be made with it.
    EXPECT_TRUE(ScriptRuntimeBound());
    EXPECT_FALSE(ScriptRuntimeComplete());
    UnbindScriptRuntime();
    EXPECT_FALSE(ScriptRuntimeBound());
}

TEST_P(LuaLibTest, ShorthandsWork) {
    EXPECT_EQ(lua_upvalueindex(1), -10003);
    lua_State* L = lua_open();
    ASSERT_NE(L, nullptr);
    for (int i = 0; i < 5; ++i)
        LuaApi.lua_pushinteger(L, i);
    // Five values pushed and two popped leave three.
    lua_pop(L, 2);
    EXPECT_EQ(LuaApi.lua_gettop(L), 3);
    lua_newtable(L);
    EXPECT_EQ(LuaApi.lua_type(L, -1), LUA_TTABLE);
    LuaApi.luaL_openlibs(L);
    EXPECT_EQ(luaL_dostring(L, "answer = 6 * 7"), 0);
    lua_getglobal(L, "answer");
    // The number 42 reads back as the text "42" through lua_tostring.
    EXPECT_STREQ(lua_tostring(L, -1), "42");
    WriteText(root / "chunk.lua", "fromfile = 'yes'");
    EXPECT_EQ(luaL_dofile(L, "chunk.lua"), 0);
    lua_getglobal(L, "fromfile");
    EXPECT_STREQ(lua_tostring(L, -1), "yes");
    EXPECT_NE(luaL_dostring(L, "this is not lua"), 0);
    LuaApi.lua_close(L);
}

// Each test runs once per entry of ScriptRuntimes.
INSTANTIATE_TEST_SUITE_P(Runtimes, LuaLibTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);
