#include "foundation/BrimLogEngine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A log engine writing into a fresh folder of its own, removed at the end.
class LogFolder {
public:
    LogFolder() : root(fs::temp_directory_path() / ("brim-bench-log-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root);
        engine = std::make_unique<TBrimLogEngine>(root.string() + "/");
    }
    ~LogFolder() {
        engine.reset();
        fs::remove_all(root);
    }

    fs::path root;
    std::unique_ptr<TBrimLogEngine> engine;
};

// Every message differs from the one before, so each one is a line on disk: existence test, open, append,
// flush, close.
void DistinctLines(benchmark::State& state) {
    LogFolder folder;
    std::string text = "TMainForm.LoadTexture - texture loaded: Textures\\Ball";
    int64_t n = 0;
    for (auto _ : state)
        folder.engine->LogMessage(text + std::to_string(n++));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DistinctLines)->UseRealTime();

// The same error every time, as a failure reported every frame: counted and folded, nothing written.
void FoldedRepeats(benchmark::State& state) {
    LogFolder folder;
    folder.engine->LogError("D3DERR_DEVICELOST");
    for (auto _ : state)
        folder.engine->LogError("D3DERR_DEVICELOST");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FoldedRepeats)->UseRealTime();

} // namespace
