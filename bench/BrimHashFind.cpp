/*
 * Times TBrimHash::Find on tables of 100, 1,000 and 5,000 backslash-separated names built with
 * SetValue. One benchmark looks up every stored name in turn. The other repeats a name that was
 * never stored, in a 1,000-entry table.
 */
#include "foundation/BrimHash.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Surface-name lookups as a drawing call does them, in a table of a game's size.
static void BM_FindPresent(benchmark::State& state) {
    TBrimHash table;
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i) {
        names.push_back("Interface\\Buttons\\button_" + std::to_string(i));
        table.SetValue(names.back(), i);
    }
    size_t next = 0;
    int32_t bucket = 0;
    int32_t position = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Find(names[next], bucket, position));
        // Wraps back to the first name after the last, so every stored name is looked up in turn
        // and the index never passes the end of the vector.
        if (++next == names.size()) next = 0;
    }
}
BENCHMARK(BM_FindPresent)->Arg(100)->Arg(1000)->Arg(5000);

static void BM_FindMissing(benchmark::State& state) {
    TBrimHash table;
    for (int i = 0; i < state.range(0); ++i)
        table.SetValue("Interface\\Buttons\\button_" + std::to_string(i), i);
    int32_t bucket = 0;
    int32_t position = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Find("Interface\\Buttons\\missing", bucket, position));
}
BENCHMARK(BM_FindMissing)->Arg(1000);
