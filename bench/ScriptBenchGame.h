#pragma once

// The setting of the benchmarks that call script functions as a game does: a game folder in a temporary
// folder as the current folder, a windowed 1024 × 768 surface engine on the offscreen window, and the main
// form published to a host of a Lua runtime (the system's Lua 5.1 unless another is named).

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <time.h>
#include <unistd.h>

#include "../tests/platform/OffscreenWindow.h"
#include "foundation/BrimLogEngine.h"
#include "render/BrimTextureEngine3D.h"
#include "scripting/Lua.h"
#include "shell/MainForm.h"

struct TScriptBenchGame {
    explicit TScriptBenchGame(const std::string& name, const char* runtime = "liblua5.1.so.0") {
        folder = std::filesystem::temp_directory_path() /
                 ("brim-bench-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "data" / "Textures");
        std::filesystem::current_path(folder);
        if (!LogEngine) StartLogEngine(folder.string() + "/");
        if (!OffscreenWindow()) throw std::runtime_error("no offscreen window");
        form.SurfaceEngine =
            std::make_unique<TBrimSurfaceEngine3D>(0, 0, false, 0, 0, 1024, 768, form.DataDir);
        bool windowed = false;
        if (form.SurfaceEngine->InitD3D(OffscreenWindow(), 1024, 768, windowed) != 0)
            throw std::runtime_error("no device");
        if (BindScriptRuntime(runtime) <= 0) throw std::runtime_error("cannot bind " + std::string(runtime));
        host = std::make_unique<TLua>(false);
        host->PublishObjectMethods(form);
    }
    ~TScriptBenchGame() {
        host.reset();
        form.SurfaceEngine.reset();
        std::error_code ignored;
        std::filesystem::current_path(folder.parent_path());
        std::filesystem::remove_all(folder, ignored);
    }
    TScriptBenchGame(const TScriptBenchGame&) = delete;
    TScriptBenchGame& operator=(const TScriptBenchGame&) = delete;

    TBrimSurfaceEngine3D& Engine() { return *form.SurfaceEngine; }

    void Run(const std::string& text) {
        if (host->RunText(text) != 0) throw std::runtime_error(lua_tostring(host->State(), -1));
    }
    // Processor seconds of this thread while the script text runs: the figure of the script and the engine
    // alone, which other programs sharing the processors do not swing as they swing the time on the clock.
    double Seconds(const std::string& text) {
        const double start = ThreadSeconds();
        Run(text);
        return ThreadSeconds() - start;
    }
    // Processor seconds of this thread while the script's global function runs with one number argument (no
    // text to compile first).
    double CallSeconds(const char* function, double argument) {
        lua_State* L = host->State();
        lua_getglobal(L, function);
        LuaApi.lua_pushnumber(L, argument);
        const double start = ThreadSeconds();
        if (host->ProtectedCall(1, 0) != 0) throw std::runtime_error(lua_tostring(L, -1));
        return ThreadSeconds() - start;
    }
    static double ThreadSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    std::filesystem::path folder;
    TMainForm form;
    std::unique_ptr<TLua> host;
};
