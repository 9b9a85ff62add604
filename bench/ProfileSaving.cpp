// Saving the player's profile from the script, as a game does it: SetProfileParam at the end of a level, and
// SetProfileToCode with a whole profile.
//
// ProfileParamBurst times ten SetProfileParam calls, the way a game saves a level's results, on the frame
// thread only. ProfileParamBurstUntilOnDisk times the same burst followed by waiting until every file of it
// is on the disk, which is what the frame thread paid when it waited for the disk itself. Their ratio is the
// share of a save that the frame thread still carries.
//
// ProfileToCode replaces the whole profile with N items; run at two sizes, the ratio of their times against
// the ratio of the sizes shows whether the cost grows linearly.

#include <benchmark/benchmark.h>

#include "SaveBenchGame.h"

namespace {

constexpr int SavesPerBurst = 10;

// The game with a small profile and a burst of saves to call.
struct TSaveBench : TSaveBenchGame {
    TSaveBench() : TSaveBenchGame("saves") {
        Run("CreateAppDataFolder('SaveBench')");
        Run("SetProfileToCode('Name=Ann;1Level=1;1Score=1200;2Level=3;3Level=5;')");
        Run("function burst(n) for i = 1, n do SetProfileParam('1Level=' .. i) end end");
    }
};

void ProfileParamBurst(benchmark::State& state) {
    TSaveBench bench;
    for (auto _ : state) {
        bench.Run("burst(10)");
        state.PauseTiming();
        platform::WaitUntilWritesAreOnDisk();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * SavesPerBurst);
}
BENCHMARK(ProfileParamBurst)->UseRealTime()->Unit(benchmark::kMicrosecond);

void ProfileParamBurstUntilOnDisk(benchmark::State& state) {
    TSaveBench bench;
    for (auto _ : state) {
        bench.Run("burst(10)");
        platform::WaitUntilWritesAreOnDisk();
    }
    state.SetItemsProcessed(state.iterations() * SavesPerBurst);
}
BENCHMARK(ProfileParamBurstUntilOnDisk)->UseRealTime()->Unit(benchmark::kMicrosecond);

void ProfileToCode(benchmark::State& state) {
    TSaveBench bench;
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += std::to_string(i % 4) + "Item" + std::to_string(i) + "=" + std::to_string(i * 7) + ";";
    bench.Run("profile = [[" + text + "]]");
    for (auto _ : state) {
        bench.Run("SetProfileToCode(profile)");
        state.PauseTiming();
        platform::WaitUntilWritesAreOnDisk();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ProfileToCode)->Arg(20000)->Arg(80000)->UseRealTime()->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
