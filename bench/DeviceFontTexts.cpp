// A scoreboard drawn every frame: 250, 260 and 400 distinct labels a frame through DrawText from the script.
// Reports, after a first frame, the time per label and the texts rasterised per frame (0 when every label
// drawn every frame is kept), and each count's time per label over that of 250 labels (per_label_over_250:
// near 1 when the cost per label does not change with the number of labels).

#include <benchmark/benchmark.h>

#include "ScriptBenchGame.h"

namespace {

constexpr int Frames = 50;

double SecondsPerLabel(TScriptBenchGame& game, int labels, double& rasterisedPerFrame) {
    game.Run("function frame() for i = 1, " + std::to_string(labels) +
             " do DrawText('Player ' .. i .. ': ' .. i * 1000, i % 8 * 120, i % 38 * 20) end end");
    platform::GpuDevice& device = *game.Engine().Device;
    double seconds = 0;
    size_t rasterisedBefore = 0;
    for (int f = 0; f <= Frames; ++f) {
        device.BeginFrame();
        device.Clear(0xFF000000);
        if (f == 1) rasterisedBefore = game.Engine().Font->TextsRasterised();
        const double frame = game.Seconds("frame()");
        if (f > 0) seconds += frame;
        device.EndFrame();
        device.Finish();
    }
    rasterisedPerFrame = double(game.Engine().Font->TextsRasterised() - rasterisedBefore) / Frames;
    return seconds / Frames / labels;
}

void BM_ScoreboardLabels(benchmark::State& state) {
    double reference = 0;
    for (auto _ : state) {
        for (int labels : {250, 260, 400}) {
            TScriptBenchGame game("font");
            double rasterised = 0;
            const double perLabel = SecondsPerLabel(game, labels, rasterised);
            if (labels == 250) reference = perLabel;
            const std::string count = std::to_string(labels);
            state.counters["us_per_label_" + count] = perLabel * 1e6;
            state.counters["rasterised_per_frame_" + count] = rasterised;
            state.counters["per_label_over_250_" + count] = perLabel / reference;
        }
    }
}

} // namespace

BENCHMARK(BM_ScoreboardLabels)->Iterations(1)->Unit(benchmark::kMillisecond);
