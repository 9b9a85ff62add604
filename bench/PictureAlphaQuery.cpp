// InsidePicture against InsideRect, both called from the script: a hover test over a picture of a 2048 × 2048
// atlas, at points that move across the picture, beside the plain rectangle test of the same points. Reports
// the time per call of each and their ratio, held to at most 5: query_over_rect for a test of one texel
// (radius 0), radius10_over_rect for the default radius of 10 (a square of 21 × 21 texels). The first
// InsidePicture of the atlas is timed on its own (first_query_ms, held under 0.5), and with_first_over_rect
// counts it in: 2,000 queries, the first among them, against 2,000 rectangle tests, held to at most 5.

#include <benchmark/benchmark.h>

#include "ScriptBenchGame.h"
#include "platform/gpu/Image.h"

namespace {

constexpr int Calls = 2000;

void BM_InsidePictureOverInsideRect(benchmark::State& state) {
    TScriptBenchGame game("alpha-query");
    platform::RgbaImage atlas{2048, 2048, std::vector<uint8_t>(size_t(2048) * 2048 * 4, 0)};
    // An opaque disc in the picture's rectangle (1024, 1024)-(1088, 1088), the rest transparent.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 24 * 24)
                atlas.pixels[(size_t(1024 + y) * 2048 + size_t(1024 + x)) * 4 + 3] = 255;
    if (!platform::SavePng(atlas, "data/Textures/atlas.png")) {
        state.SkipWithError("cannot write the atlas");
        return;
    }
    game.Engine().CreateSufaceFromTexture("disc.png", "atlas.png", false, FormatKeep, false, true,
                                          {1024, 1024, 1088, 1088});
    const std::string n = std::to_string(Calls);
    double first = 0, query = 0, wide = 0, rect = 0;
    for (auto _ : state) {
        first = game.Seconds("InsidePicture('disc.png', 100, 100, 132, 132, 0)");
        query = game.Seconds("for i = 1, " + n + " do InsidePicture('disc.png', 100, 100, 100 + i % 64, " +
                             "100 + i % 61, 0) end");
        wide = game.Seconds("for i = 1, " + n + " do InsidePicture('disc.png', 100, 100, 100 + i % 64, " +
                            "100 + i % 61) end");
        rect = game.Seconds("for i = 1, " + n +
                            " do InsideRect(100 + i % 64, 100 + i % 61, 100, 100, 64, 64) end");
    }
    state.counters["first_query_ms"] = first * 1e3;
    state.counters["query_us"] = query / Calls * 1e6;
    state.counters["rect_us"] = rect / Calls * 1e6;
    state.counters["query_over_rect"] = query / rect;
    state.counters["with_first_over_rect"] = (first + query * (Calls - 1) / Calls) / rect;
    state.counters["radius10_us"] = wide / Calls * 1e6;
    state.counters["radius10_over_rect"] = wide / rect;
}

} // namespace

BENCHMARK(BM_InsidePictureOverInsideRect)->Iterations(1)->Unit(benchmark::kMillisecond);
