#include "foundation/BrimLogEngine.h"
#include "platform/gpu/Image.h"
#include "render/BrimTextureEngine3D.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// Frames of 10,000 sprites of 8 × 8 pixels, each rotated and half transparent, all from one 64 × 64 atlas of
// 64 pictures, drawn through the surface engine's Draw on SDL's offscreen driver and presented. Reports the
// pictures per second of whole frames (items_per_second: submission, the driver's vertex work and the
// rasterizer until the frame is presented), the pictures per second of the engine's own part (the Draw calls:
// lookup, vertices, world matrix, batching), and the draw calls per frame.
static void BM_SpriteFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    auto folder =
        std::filesystem::temp_directory_path() / ("brim-bench-sprites-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "data" / "Textures");
    std::filesystem::current_path(folder);
    if (!LogEngine) StartLogEngine(folder.string() + "/");

    platform::RgbaImage atlas{64, 64, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            atlas.pixels.insert(atlas.pixels.end(), {uint8_t(x * 4), uint8_t(y * 4), 128, 255});
    platform::SavePng(atlas, (folder / "data" / "Textures" / "atlas.png").string());

    TBrimSurfaceEngine3D engine(1024, 768, false, 0, 0, 1024, 768, "data\\");
    bool windowed = false;
    if (engine.InitD3D(window, 1024, 768, windowed) != 0) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i) {
        names.push_back("sprite" + std::to_string(i) + ".png");
        int x = i % 8 * 8, y = i / 8 * 8;
        engine.CreateSufaceFromTexture(names.back(), "atlas.png", false, FormatKeep, false, true,
                                       {x, y, x + 8, y + 8});
    }

    constexpr int Sprites = 10000;
    int drawCalls = 0;
    int frame = 0;
    double submitSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine.Device->BeginFrame();
        engine.Device->Clear(platform::PackColour(255, 0, 0, 0));
        for (int i = 0; i < Sprites; ++i)
            engine.Draw(names[size_t(i % 64)], 128, i * 37 % 1016, i * 53 % 760, (i + frame) % 360, 1, 1,
                        0xFFFFFF, 0, 0, std::nullopt, 1, 1, -1, -1, true);
        submitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        engine.Device->EndFrame();
        drawCalls = engine.Device->DrawCallsThisFrame();
        engine.Device->Present();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * Sprites);
    state.counters["draw_calls_per_frame"] = drawCalls;
    state.counters["engine_pictures_per_second"] = double(state.iterations()) * Sprites / submitSeconds;
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);

    std::filesystem::current_path(folder.parent_path());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
