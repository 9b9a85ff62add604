#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../scripting/ScriptTestSupport.h"
#include "persist/CUnit.h"
#include "platform/files/FileSystem.h"
#include "scripting/Lua.h"
#include "shell/MainForm.h"

// A main form published to a fresh script host, run once per Lua runtime. The program folder is "game" in the
// test's folder (and the current folder), APPDATA is "appdata" there, and the documents are "docs".
class ScriptFormTest : public ScriptRuntimeTest {
protected:
    void SetUp() override {
        ScriptRuntimeTest::SetUp();
        for (const char* name : {"APPDATA", "XDG_DOCUMENTS_DIR"}) {
            const char* value = std::getenv(name);
            savedEnvironment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("APPDATA", (root / "appdata").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (root / "docs").c_str(), 1);
        savedProgramFolder = platform::ProgramFolder();
        std::filesystem::create_directories(root / "game");
        platform::SetProgramFolder((root / "game").string());
        std::filesystem::current_path(root / "game");
        form.AppDir = (root / "game").string();
        host = std::make_unique<TLua>(false);
        host->PublishObjectMethods(form);
        ProjectName.clear();
        ProgramFolder.clear();
        SaveFolder.clear();
        DocumentsFolder.clear();
    }
    void TearDown() override {
        host.reset();
        for (auto& [name, value] : savedEnvironment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        platform::SetProgramFolder(savedProgramFolder);
        LogEngine->DefaultLogFile = LogEngine->FindLogFile("Log.txt");
        ScriptRuntimeTest::TearDown();
    }

    // Runs the chunk; a failure of the chunk itself fails the test.
    void Run(const std::string& text) {
        ASSERT_EQ(host->RunText(text), 0) << lua_tostring(host->State(), -1);
    }
    std::string Global(const char* name) { return GlobalAsText(host->State(), name); }
    // Sets up the save folder as the scripts do, under a project name unique to the test (the log engine
    // keeps one file per name for the whole test program).
    void CreateSaveFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        project = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : project)
            if (c == '/') c = '_';
        Run("CreateAppDataFolder('" + project + "') SAVE = '" + SavePath("").string() + "'");
    }
    std::filesystem::path SavePath(const std::string& name) const {
        return root / "appdata" / "Brimvale" / project / name;
    }
    static std::string Scrambled(std::string text) {
        ScrambleStream(text, text, "TaLvIm");
        return text;
    }

    TMainForm form;
    std::unique_ptr<TLua> host;
    std::string project;
    std::string savedProgramFolder;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
};
