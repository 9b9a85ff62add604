// The cost of Lua's io.open and close of a file that exists as written, through the host's state (whose file
// functions match Windows paths) against the runtime's own io.open in a bare state of the same runtime; and,
// for scale, of a Windows path in another letter case that only the host's state opens.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "scripting/Lua.h"

namespace {

const char* const Runtimes[] = {"liblua5.1.so.0", "libluajit-5.1.so.2"};
constexpr int OpensPerRun = 100;

const char* const Loop = "function run(path, n) for i = 1, n do local f = assert(io.open(path)) f:close() end end";

// A folder with data/notes.txt, the current folder while the benchmark runs.
struct TGameFolder {
    TGameFolder() {
        root = std::filesystem::temp_directory_path() / ("brim-bench-open-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "data");
        std::ofstream(root / "data/notes.txt") << "notes";
        earlier = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    ~TGameFolder() {
        std::filesystem::current_path(earlier);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root, earlier;
};

void Run(lua_State* L, const char* path) {
    lua_getglobal(L, "run");
    LuaApi.lua_pushstring(L, path);
    LuaApi.lua_pushinteger(L, OpensPerRun);
    if (LuaApi.lua_pcall(L, 2, 0, 0) != 0) throw std::runtime_error(lua_tostring(L, -1));
}

void Opens(benchmark::State& state, bool host, const char* path) {
    const char* runtime = Runtimes[state.range(0)];
    if (BindScriptRuntime(runtime) <= 0) throw std::runtime_error("cannot bind " + std::string(runtime));
    TGameFolder folder;
    std::unique_ptr<TLua> hostState;
    lua_State* bare = nullptr;
    lua_State* L = nullptr;
    if (host) {
        hostState = std::make_unique<TLua>(false);
        L = hostState->State();
    } else {
        bare = LuaApi.luaL_newstate();
        LuaApi.luaL_openlibs(bare);
        L = bare;
    }
    if (LuaApi.luaL_loadstring(L, Loop) != 0 || LuaApi.lua_pcall(L, 0, 0, 0) != 0)
        throw std::runtime_error(lua_tostring(L, -1));
    for (auto _ : state)
        Run(L, path);
    if (bare) LuaApi.lua_close(bare);
    state.SetLabel(runtime);
    state.SetItemsProcessed(state.iterations() * OpensPerRun);
}

void BM_RuntimeOpenAsWritten(benchmark::State& state) {
    Opens(state, false, "data/notes.txt");
}
void BM_HostOpenAsWritten(benchmark::State& state) {
    Opens(state, true, "data/notes.txt");
}
void BM_HostOpenWindowsPath(benchmark::State& state) {
    Opens(state, true, "DATA\\Notes.txt");
}

} // namespace

BENCHMARK(BM_RuntimeOpenAsWritten)->Arg(0)->Arg(1);
BENCHMARK(BM_HostOpenAsWritten)->Arg(0)->Arg(1);
BENCHMARK(BM_HostOpenWindowsPath)->Arg(0)->Arg(1);
