#pragma once

// The setting of the benchmarks that save profiles as a game does: a main form whose game folder and save
// folder are in a fresh temporary folder (the current folder), published to a script host on Lua 5.1.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "foundation/BrimLogEngine.h"
#include "platform/files/FileSystem.h"
#include "scripting/Lua.h"
#include "scripting/LuaLib.h"
#include "shell/MainForm.h"

struct TSaveBenchGame {
    explicit TSaveBenchGame(const std::string& name)
        : root(std::filesystem::temp_directory_path() / ("brim-bench-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "game");
        if (!LogEngine) StartLogEngine((root / "game").string() + "/");
        ::setenv("APPDATA", (root / "appdata").c_str(), 1);
        platform::SetProgramFolder((root / "game").string());
        std::filesystem::current_path(root / "game");
        form.AppDir = (root / "game").string();
        if (BindScriptRuntime("liblua5.1.so.0") <= 0) throw std::runtime_error("cannot bind Lua 5.1");
        host = std::make_unique<TLua>(false);
        host->PublishObjectMethods(form);
    }
    ~TSaveBenchGame() {
        platform::WaitUntilWritesAreOnDisk();
        host.reset();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(root);
    }
    TSaveBenchGame(const TSaveBenchGame&) = delete;
    TSaveBenchGame& operator=(const TSaveBenchGame&) = delete;

    void Run(const std::string& text) {
        if (host->RunText(text) != 0) throw std::runtime_error(lua_tostring(host->State(), -1));
    }

    std::filesystem::path root;
    TMainForm form;
    std::unique_ptr<TLua> host;
};
