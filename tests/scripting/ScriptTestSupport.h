#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/BrimLogEngine.h"
#include "scripting/LuaLib.h"
#include "scripting/ScriptError.h"

// Both runtimes the host must work with; every runtime test runs once per runtime.
inline const std::vector<std::string> ScriptRuntimes{"liblua5.1.so.0", "libluajit-5.1.so.2"};

inline std::string RuntimeTestName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param.find("jit") != std::string::npos ? "LuaJIT" : "Lua51";
}

// The log of the whole test program, started once in a folder of its own: the tests read its lines back.
inline const std::filesystem::path& TestLogFolder() {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("brim-scripting-log-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        StartLogEngine(path.string() + "/");
        return path;
    }();
    return folder;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the code and lets the engine error that a script call raised out of the script error that reports it
// at the line of the call.
template <class TCode> void RaiseEngineError(TCode&& code) {
    try {
        code();
    } catch (const EScriptCallError& error) {
        std::rethrow_exception(error.EngineError);
    }
}

// The global as Lua's tostring gives it.
inline std::string GlobalAsText(lua_State* L, const char* name) {
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name);
    LuaApi.lua_call(L, 1, 1);
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}

// A fresh folder per test, the current folder while the test runs, and the runtime of the test's parameter
// bound; the log engine runs.
class ScriptRuntimeTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        TestLogFolder();
        LogEngine->DefaultLogFile = LogEngine->FindLogFile("Log.txt");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "brim-scripting-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                           "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        earlier = std::filesystem::current_path();
        std::filesystem::current_path(root);
        ScriptRuntimeFileName = GetParam();
        ASSERT_GT(BindScriptRuntime(""), 0) << ScriptRuntimeLoadError();
    }
    void TearDown() override {
        std::filesystem::current_path(earlier);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // The log lines written since the test began.
    std::string LogSince(size_t offset) const { return ReadText(TestLogFolder() / "Log.txt").substr(offset); }
    size_t LogSize() const { return ReadText(TestLogFolder() / "Log.txt").size(); }

    std::filesystem::path root;
    std::filesystem::path earlier;
};
