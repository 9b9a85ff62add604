// The cost of one call from Lua into a published script function that reads 10 arguments, against the same
// call into a bare Lua C function with the same body. The published path adds the closure's upvalue lookup,
// the callback record and the guard that keeps engine errors out of the runtime's frames.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "scripting/Lua.h"
#include "scripting/ScriptArgs.h"

namespace {

const char* const Runtimes[] = {"liblua5.1.so.0", "libluajit-5.1.so.2"};
constexpr int CallsPerRun = 1000;

double Sink = 0;

// Four numbers, three integers, two texts and a boolean: the mix of a typical drawing call.
int ReadTenArguments(lua_State* L) {
    double sum =
        script::ArgNumber(L, 1) + script::ArgNumber(L, 2) + script::ArgNumber(L, 3) + script::ArgNumber(L, 4);
    sum += script::ArgInteger(L, 5) + script::ArgInteger(L, 6) + script::ArgInteger(L, 7);
    sum += static_cast<double>(script::ArgText(L, 8).size() + script::ArgText(L, 9).size());
    sum += script::ArgBoolean(L, 10) ? 1 : 0;
    Sink += sum;
    return 0;
}

class TBenchObject : public TPublisher {
public:
    const TPublishedMethodTable* PublishedMethods() const override;
    int Draw(lua_State* L) { return ReadTenArguments(L); }
};

const TPublishedMethod BenchMethods[] = {{"Published", PublishedEntry<&TBenchObject::Draw>}};
const TPublishedMethodTable BenchTable{nullptr, BenchMethods, 1};
const TPublishedMethodTable* TBenchObject::PublishedMethods() const {
    return &BenchTable;
}

// A host on the runtime with both functions as globals and a Lua loop that calls one of them.
struct TBenchHost {
    explicit TBenchHost(const char* runtime) {
        if (BindScriptRuntime(runtime) <= 0) throw std::runtime_error("cannot bind " + std::string(runtime));
        host = std::make_unique<TLua>(false);
        host->PublishObjectMethods(object);
        lua_State* L = host->State();
        LuaApi.lua_pushcclosure(L, ReadTenArguments, 0);
        LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "Bare");
        host->RunText("function run(f, n) for i = 1, n do f(1.5, 2, 3, 4.25, 5, 6, 7, 'pic.png', 'atlas', "
                      "true) end end");
    }
    void Run(const char* function) {
        lua_State* L = host->State();
        lua_getglobal(L, "run");
        lua_getglobal(L, function);
        LuaApi.lua_pushinteger(L, CallsPerRun);
        if (host->ProtectedCall(2, 0) != 0) throw std::runtime_error(lua_tostring(L, -1));
    }

    TBenchObject object;
    std::unique_ptr<TLua> host;
};

void Calls(benchmark::State& state, const char* function) {
    const char* runtime = Runtimes[state.range(0)];
    TBenchHost bench(runtime);
    for (auto _ : state)
        bench.Run(function);
    state.SetLabel(runtime);
    state.SetItemsProcessed(state.iterations() * CallsPerRun);
    benchmark::DoNotOptimize(Sink);
}

void BM_BareCFunction(benchmark::State& state) {
    Calls(state, "Bare");
}
void BM_PublishedScriptFunction(benchmark::State& state) {
    Calls(state, "Published");
}

} // namespace

BENCHMARK(BM_BareCFunction)->Arg(0)->Arg(1);
BENCHMARK(BM_PublishedScriptFunction)->Arg(0)->Arg(1);
