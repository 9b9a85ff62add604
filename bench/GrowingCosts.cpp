// Operations whose cost must grow no faster than the tables they work on, each run at a size and at four
// times that size: a fourfold time is linear, a sixteenfold one quadratic. Google Benchmark's complexity
// fit prints the order it finds beside the figures.
// - ReLoadTextures forgetting every picture of two atlases of n pictures in all;
// - DeleteSurface of each of n surfaces, one after the other, those of the atlas loaded last first;
// - n clip rectangles opened one inside the other and closed again, innermost first.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptBenchGame.h"
#include "platform/gpu/Image.h"
#include "render/GroupState.h"
#include "render/TextureLoading.h"

namespace {

// n pictures of 4 × 4 texels, the first half in atlas "a", the second in atlas "b".
struct TPictureGame : TScriptBenchGame {
    explicit TPictureGame(int64_t count) : TScriptBenchGame("growing") {
        platform::RgbaImage atlas{64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)};
        if (!platform::SavePng(atlas, "data/Textures/a.png") || !platform::SavePng(atlas, "data/Textures/b.png"))
            throw std::runtime_error("cannot write the atlases");
        for (int64_t i = 0; i < count; ++i) {
            tTexSurface record;
            record.Name = "picture" + std::to_string(i) + ".png";
            record.Texture = 2 * i < count ? "a" : "b";
            record.Width = record.Height = 4;
            form.PictureList.push_back(record);
        }
    }
    void LoadAll() {
        for (size_t i = 0; i < form.PictureList.size(); ++i) {
            const tTexSurface& picture = form.PictureList[i];
            Engine().CreateSufaceFromTexture(picture.Name, picture.Texture + ".png", false, FormatKeep, false,
                                             true, {0, 0, 4, 4});
            form.PictureList.SetLoaded(i, true);
        }
    }
};

void BM_ReLoadTextures(benchmark::State& state) {
    TPictureGame game(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        game.LoadAll();
        state.ResumeTiming();
        ReLoadTextures(game.Engine(), game.form.PictureList, "a;b");
    }
    if (!game.Engine().Surfaces.empty()) throw std::runtime_error("pictures left after ReLoadTextures");
    state.SetComplexityN(state.range(0));
}

void BM_DeleteSurface(benchmark::State& state) {
    TPictureGame game(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        game.LoadAll();
        state.ResumeTiming();
        for (size_t i = game.form.PictureList.size(); i-- > 0;)
            game.Engine().DeleteSurface(game.form.PictureList[i].Name);
    }
    if (!game.Engine().Surfaces.empty()) throw std::runtime_error("pictures left after DeleteSurface");
    state.SetComplexityN(state.range(0));
}

void BM_NestedClipRects(benchmark::State& state) {
    std::vector<std::string> names;
    for (int64_t i = 0; i < state.range(0); ++i)
        names.push_back("clip" + std::to_string(i));
    const tClipLimits limits{1024, 768, 1, 1};
    for (auto _ : state) {
        for (size_t i = 0; i < names.size(); ++i)
            BeginClipRect(names[i], double(i % 100), 0, 1024, 768, limits);
        for (size_t i = names.size(); i-- > 0;)
            EndClipRect(names[i]);
    }
    if (!ClipRects.empty()) throw std::runtime_error("clip rectangles left open");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ReLoadTextures)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DeleteSurface)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_NestedClipRects)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
