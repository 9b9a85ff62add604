// Script calls that build up a table: DublicateSurface making 10,000 and 40,000 aliases of one picture, and
// 10,000 and 40,000 nested GroupBegin calls closed again by as many GroupEnd calls, innermost first. Reports
// the time of each size (the least of three runs) and the ratio of the times against the ratio of the sizes
// (time_ratio, to be set against size_ratio 4: linear when they are near). BM_ScriptLoopFloor is the script's
// own part: the same loop making the same names and passing each to a function that does nothing with it;
// its time ratio is what the runtime's strings and collector alone give.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "ScriptBenchGame.h"
#include "render/GroupsAndClips.h"

namespace {

constexpr int Small = 10000, Large = 40000;

template <class F> double Least(F seconds) {
    return std::min({seconds(), seconds(), seconds()});
}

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
        small = Least([] { return AliasSeconds(Small); });
        large = Least([] { return AliasSeconds(Large); });
    }
    Report(state, "aliases", small, large);
}

void BM_NestedGroups(benchmark::State& state) {
    TScriptBenchGame game("groups");
    double small = 0, large = 0;
    for (auto _ : state) {
        small = Least([&] { return GroupSeconds(game, Small); });
        large = Least([&] { return GroupSeconds(game, Large); });
    }
    Report(state, "groups", small, large);
}

} // namespace

void BM_ScriptLoopFloor(benchmark::State& state) {
    TScriptBenchGame game("floor");
    const auto loop = [&](int count) {
        return game.Seconds("for i = 1, " + std::to_string(count) + " do GetPictureWidth('group' .. i) end");
    };
    double small = 0, large = 0;
    for (auto _ : state) {
        small = Least([&] { return loop(Small); });
        large = Least([&] { return loop(Large); });
    }
    Report(state, "floor", small, large);
}

BENCHMARK(BM_ScriptLoopFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DublicateSurface)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedGroups)->Iterations(1)->Unit(benchmark::kMillisecond);
