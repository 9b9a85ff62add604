/*
 * Tests the settings loader: each test writes a key=value file, named after the process id, into
 * the temporary folder. It loads the file with LoadEngineSettings and reads values back through
 * EngineSetting, which takes a default. The tests show that a missing file leaves only the
 * defaults, that each load replaces the previous values, and that BRIM_LUA_RUNTIME overrides the
 * file's lua_runtime.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "foundation/EngineSettings.h"

class EngineSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        file =
            std::filesystem::temp_directory_path() / ("brim-settings-" + std::to_string(::getpid()) + ".ini");
    }
    // Reloading from the now missing path clears whatever the test loaded, and the variable is
    // dropped too, so no test's settings reach the next one.
    void TearDown() override {
        std::filesystem::remove(file);
        ::unsetenv("BRIM_LUA_RUNTIME");
        LoadEngineSettings(file.string());
    }
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    std::filesystem::path file;
};

TEST_F(EngineSettingsTest, DefaultsWithoutAFile) {
    LoadEngineSettings(file.string());
    EXPECT_EQ(EngineSetting("bundle_password", "talvim"), "talvim");
}

TEST_F(EngineSettingsTest, ReadsKeyValueLinesAndSkipsComments) {
    // Keys and values lose surrounding spaces and a trailing CR, and lines without '=' are
    // skipped. '#' marks a comment only at the start of a line, which is why the pass value keeps
    // its '#'.
    Write("# the operator's settings\r\n"
          "  bundle_password = other word \r\n"
          "#lua_runtime=commented.so\n"
          "no equals sign here\n"
          "Http_Port=8080\n"
          "empty=\n"
          "pass=a=b#c\n");
    LoadEngineSettings(file.string());
    EXPECT_EQ(EngineSetting("bundle_password", "talvim"), "other word");
    EXPECT_EQ(EngineSetting("lua_runtime", "liblua5.1.so.0"), "liblua5.1.so.0");
    EXPECT_EQ(EngineSetting("HTTP_PORT", "80"), "8080") << "keys are compared without regard to case";
    EXPECT_EQ(EngineSetting("empty", "default"), "");
    EXPECT_EQ(EngineSetting("pass", ""), "a=b#c") << "the value is everything after the first equals sign";
}

TEST_F(EngineSettingsTest, EnvironmentOverridesTheFile) {
    Write("lua_runtime=from-file.so\n");
    LoadEngineSettings(file.string());
    // The variable is set after loading and still wins, so the environment is read at each lookup
    // rather than at load time.
    ASSERT_EQ(::setenv("BRIM_LUA_RUNTIME", "from-environment.so", 1), 0);
    EXPECT_EQ(EngineSetting("lua_runtime", "liblua5.1.so.0"), "from-environment.so");
    ::unsetenv("BRIM_LUA_RUNTIME");
    EXPECT_EQ(EngineSetting("lua_runtime", "liblua5.1.so.0"), "from-file.so");
}

TEST_F(EngineSettingsTest, LoadingAgainDropsEarlierValues) {
    Write("bundle_password=first\n");
    LoadEngineSettings(file.string());
    std::filesystem::remove(file);
    LoadEngineSettings(file.string());
    EXPECT_EQ(EngineSetting("bundle_password", "talvim"), "talvim");
}
