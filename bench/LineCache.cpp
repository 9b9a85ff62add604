// A game that draws 200 filled rectangles a frame, each moving every frame, through DrawLine from the script.
// BM_MovingRectangles times the script's drawing loop of frames 1 to 1,000 and reports the mean of frames
// 900 to 1,000 over the mean of frames 50 to 150 (late_over_early, held to at most 1.2), and the same ratio
// of the medians, which frames slowed by other programs on a shared machine do not move.
// BM_MovingRectanglesMemory runs 100,000 such frames and reports the line cache's entries and the process's
// resident memory at frame 1,000 and at the end (memory flat: the two equal, up to the allocator's noise).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <vector>

#include "ScriptBenchGame.h"

namespace {

// One frame: the script's loop of 200 filled rectangles, each one at another place every frame.
constexpr const char* FrameScript =
    "function frame(f) for i = 1, 200 do local x, y = (i * 37 + f * 3) % 1000, (i * 53 + f) % 740 "
    "DrawLine(x, y, x + 8, y + 6, 0xFF8800, 200, true) end end";

// Seconds of the script's loop of frame f; the device's flush and the rasteriser are left out.
double TimedFrame(TScriptBenchGame& game, int f) {
    platform::GpuDevice& device = *game.Engine().Device;
    device.BeginFrame();
    device.Clear(0xFF000000);
    const double seconds = game.CallSeconds("frame", f);
    device.EndFrame();
    device.Finish();
    return seconds;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_MovingRectangles(benchmark::State& state) {
    TScriptBenchGame game("lines");
    game.Run(FrameScript);
    std::vector<double> early, late;
    for (auto _ : state)
        for (int f = 1; f <= 1000; ++f) {
            const double seconds = TimedFrame(game, f);
            if (f >= 50 && f <= 150) early.push_back(seconds);
            if (f >= 900) late.push_back(seconds);
        }
    const auto mean = [](const std::vector<double>& values) {
        return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    };
    state.counters["early_ms_per_frame"] = mean(early) * 1e3;
    state.counters["late_ms_per_frame"] = mean(late) * 1e3;
    state.counters["late_over_early"] = mean(late) / mean(early);
    state.counters["median_late_over_early"] = Median(late) / Median(early);
    state.counters["cached_lines"] = double(game.Engine().Lines.size());
}

void BM_MovingRectanglesMemory(benchmark::State& state) {
    TScriptBenchGame game("lines-memory");
    game.Run(FrameScript);
    double residentAt1000 = 0, linesAt1000 = 0;
    for (auto _ : state)
        for (int f = 1; f <= 100000; ++f) {
            TimedFrame(game, f);
            if (f == 1000) {
                residentAt1000 = ResidentMegabytes();
                linesAt1000 = double(game.Engine().Lines.size());
            }
        }
    state.counters["resident_mb_at_1000"] = residentAt1000;
    state.counters["resident_mb_at_100000"] = ResidentMegabytes();
    state.counters["cached_lines_at_1000"] = linesAt1000;
    state.counters["cached_lines_at_100000"] = double(game.Engine().Lines.size());
}

} // namespace

BENCHMARK(BM_MovingRectangles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingRectanglesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
