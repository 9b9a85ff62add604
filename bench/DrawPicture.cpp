// DrawPicture called from Lua with 10 key/value pairs, 10,000 times per frame, on the offscreen driver's
// OpenGL device, against the floor of an empty Lua C function taking the same 20 arguments, and against a C
// function that only reads those arguments. The calls fill the device's batch; the frame's flush hands it to
// the driver, whose software rasteriser (llvmpipe) does a GPU's work on the CPU. BM_DrawPicture leaves that
// flush out of the timing and waits for the rasteriser to finish before the next frame's calls, so that they
// do not share the two processors with it; BM_DrawPictureAndFlush keeps the flush in.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptBenchGame.h"
#include "platform/gpu/Image.h"

namespace {

const char* const Runtimes[] = {"liblua5.1.so.0", "libluajit-5.1.so.2"};
constexpr int CallsPerFrame = 10000;

int Empty(lua_State*) {
    return 0;
}

// Reads the ten keys as texts and the ten values as numbers through the runtime's C API, and nothing more:
// the part of DrawPicture's cost that no code of ours can take away.
int ReadArguments(lua_State* L) {
    double sum = 0;
    for (int i = 1; i < 20; i += 2) {
        size_t length = 0;
        sum += double(LuaApi.lua_tolstring(L, i, &length) != nullptr) + double(length);
        sum += LuaApi.lua_tonumber(L, i + 1);
    }
    benchmark::DoNotOptimize(sum);
    return 0;
}

// A game folder with one 4 × 4 picture, a 1024 × 768 windowed engine and the main form published to a host.
// The picture list holds 1,000 descriptions, the picture's last, as a game's Textures section does.
// The picture is small so that the software rasteriser's fill rate does not hide the cost of the calls.
struct TBenchGame : TScriptBenchGame {
    explicit TBenchGame(const char* runtime) : TScriptBenchGame("draw", runtime) {
        platform::RgbaImage atlas{64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)};
        if (!platform::SavePng(atlas, "data/Textures/atlas.png"))
            throw std::runtime_error("cannot write atlas");
        form.SurfaceEngine->CreateSufaceFromTexture("pic.png", "atlas.png", false, FormatKeep, false, true,
                                                    {0, 0, 4, 4});
        for (int i = 0; i < 1000; ++i) {
            tTexSurface record;
            record.Name = i == 999 ? "pic.png" : "picture" + std::to_string(i) + ".png";
            record.Texture = "atlas";
            form.PictureList.push_back(record);
        }
        lua_State* L = host->State();
        LuaApi.lua_pushcclosure(L, Empty, 0);
        LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "Empty");
        LuaApi.lua_pushcclosure(L, ReadArguments, 0);
        LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "ReadArguments");
        host->RunText("function frame(f, n) for i = 1, n do f('src', 'pic.png', 'x', i % 900, 'y', 300, "
                      "'alpha', 200, 'angle', 0.5, 'scalex', 1.5, 'scaley', 1.5, 'color', 0xFFCC88, "
                      "'transx', 2, 'transy', 2) end end");
    }
    void Frame(benchmark::State& state, const char* function, bool timeFlush) {
        platform::GpuDevice& device = *form.SurfaceEngine->Device;
        device.BeginFrame();
        device.Clear(0xFF000000);
        lua_State* L = host->State();
        lua_getglobal(L, "frame");
        lua_getglobal(L, function);
        LuaApi.lua_pushinteger(L, CallsPerFrame);
        if (host->ProtectedCall(2, 0) != 0) throw std::runtime_error(lua_tostring(L, -1));
        if (timeFlush) {
            device.EndFrame();
            return;
        }
        state.PauseTiming();
        device.Finish();
        state.ResumeTiming();
    }
};

void Frames(benchmark::State& state, const char* function, bool timeFlush) {
    const char* runtime = Runtimes[state.range(0)];
    TBenchGame game(runtime);
    for (auto _ : state)
        game.Frame(state, function, timeFlush);
    state.SetLabel(runtime);
    state.SetItemsProcessed(state.iterations() * CallsPerFrame);
}

void BM_EmptyCFunction(benchmark::State& state) {
    Frames(state, "Empty", false);
}
void BM_ReadArguments(benchmark::State& state) {
    Frames(state, "ReadArguments", false);
}
void BM_DrawPicture(benchmark::State& state) {
    Frames(state, "DrawPicture", false);
}
void BM_DrawPictureAndFlush(benchmark::State& state) {
    Frames(state, "DrawPicture", true);
}

} // namespace

BENCHMARK(BM_EmptyCFunction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadArguments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPictureAndFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
