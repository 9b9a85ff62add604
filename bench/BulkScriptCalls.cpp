// Script calls that build up a table: DublicateSurface making 10,000 and 40,000 aliases of one picture, and
// 10,000 and 40,000 nested GroupBegin calls closed again by as many GroupEnd calls, innermost first. Reports
// the time of each size and the ratio of the times against the ratio of the sizes (time_ratio, to be set
// against size_ratio 4: linear when they are near).

#include <benchmark/benchmark.h>

#include "ScriptBenchGame.h"
#include "render/GroupsAndClips.h"

namespace {

constexpr int Small = 10000, Large = 40000;

double AliasSeconds(int count) {
    TScriptBenchGame game("aliases");
    tTexSurface picture;
    picture.Name = "pic.png";
    picture.Texture = "atlas";
    game.form.PictureList.push_back(picture);
    return game.Seconds("for i = 1, " + std::to_string(count) +
                        " do DublicateSurface('alias' .. i, 'pic.png') end");
}

double GroupSeconds(TScriptBenchGame& game, int count) {
    const std::string n = std::to_string(count);
    const double seconds =
        game.Seconds("for i = 1, " + n + " do GroupBegin('group' .. i, 1, 0) end for i = " + n +
                     ", 1, -1 do GroupEnd('group' .. i) end");
    if (!Groups.empty()) throw std::runtime_error("groups left open");
    return seconds;
}

void Report(benchmark::State& state, const char* what, double small, double large) {
    state.counters[std::string(what) + "_small_s"] = small;
    state.counters[std::string(what) + "_large_s"] = large;
    state.counters[std::string(what) + "_time_ratio"] = large / small;
    state.counters["size_ratio"] = double(Large) / Small;
}

void BM_DublicateSurface(benchmark::State& state) {
    double small = 0, large = 0;
    for (auto _ : state) {
        small = AliasSeconds(Small);
        large = AliasSeconds(Large);
    }
    Report(state, "aliases", small, large);
}

void BM_NestedGroups(benchmark::State& state) {
    TScriptBenchGame game("groups");
    double small = 0, large = 0;
    for (auto _ : state) {
        small = GroupSeconds(game, Small);
        large = GroupSeconds(game, Large);
    }
    Report(state, "groups", small, large);
}

} // namespace

BENCHMARK(BM_DublicateSurface)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedGroups)->Iterations(1)->Unit(benchmark::kMillisecond);
