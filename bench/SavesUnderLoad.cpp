// What a profile save costs the frame while the machine is busy, measured beside a processor and disk load
// that the benchmark starts itself (spinning threads, and threads that write, sync and rename files), and
// what it costs when the disk is slow.
//
// ProfileSaveUnderLoad times one SetProfileParam, the frame's share of a save. Its reference in the same run,
// ProfileSetWrittenInPlaceUnderLoad, writes the same four files as one set and waits until they are in place:
// what a save cost the frame when the frame thread wrote the files itself. Compare their times per save.
//
// ProfileSaveEveryFrameOnASlowDisk saves every frame for 150 frames (a frame of 2 ms) while every fsync of
// the process takes 200 ms longer (this program's own fsync stands in for the C library's); longest_ms is the
// longest a frame waited on its save. ProfileSetWrittenInPlaceEveryFrameOnASlowDisk is the same with the set
// written and waited for on the frame thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "SaveBenchGame.h"
#include "foundation/BrimLogEngine.h"
#include "platform/files/FileSystem.h"
#include "scripting/Lua.h"
#include "scripting/LuaLib.h"
#include "shell/MainForm.h"

namespace fs = std::filesystem;

namespace {

std::atomic<int> SlowDiskMilliseconds{0};

} // namespace

// Every fsync of this program, the save writer's included, takes SlowDiskMilliseconds longer.
extern "C" int fsync(int fd) {
    if (int delay = SlowDiskMilliseconds.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

using Clock = std::chrono::steady_clock;

// Spinning threads, and threads that each write a megabyte, sync it and rename small files in a loop in a
// folder of their own, for as long as the object lives.
class TMachineLoad {
public:
    explicit TMachineLoad(const fs::path& folder) {
        fs::create_directories(folder);
        for (int i = 0; i < 3; ++i)
            threads.emplace_back([this] {
                volatile uint64_t sum = 0;
                while (!stop.load(std::memory_order_relaxed))
                    for (int k = 0; k < 100000; ++k)
                        sum = sum + k;
            });
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([this, folder, i] {
                std::string block(1 << 20, static_cast<char>('a' + i));
                std::string name = (folder / ("load" + std::to_string(i))).string();
                for (int round = 0; !stop.load(); ++round) {
                    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                    if (fd < 0) return;
                    if (::write(fd, block.data(), block.size()) < 0) round = 0;
                    ::fdatasync(fd);
                    ::close(fd);
                    std::string small = name + "-" + std::to_string(round % 50);
                    std::ofstream(small) << round;
                    std::rename(small.c_str(), (name + "-renamed").c_str());
                }
            });
    }
    ~TMachineLoad() {
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};

// The game with a profile of a few kilobytes per file, and the four files of that profile as one set.
struct TSaveBench : TSaveBenchGame {
    TSaveBench() : TSaveBenchGame("load") {
        Run("CreateAppDataFolder('LoadBench')");
        Run("local p = '' for s = 0, 3 do p = p .. s .. 'Notes=' .. string.rep('n', 3000) .. ';' end "
            "SetProfileToCode(p) level = 0 "
            "function save() level = level + 1 SetProfileParam('1Level=' .. level) end");
        platform::WaitUntilWritesAreOnDisk();
        for (const char* name : {"ZorvData.cfg", "Profile.txt", "Profile2.txt", "Profile3.txt"}) {
            std::string path = SaveFolder + name;
            set.push_back({path, platform::ReadWholeFile(path).value_or("")});
        }
    }

    // The same four files written as one set, waiting until they are in place.
    void WriteSetInPlace() { platform::ReplaceFilesAtomically(set); }

    std::vector<platform::FileContent> set;
};

// Runs the save once per iteration, timing only it, and reports the longest one.
template <typename Save> void TimeSaves(benchmark::State& state, Save save, std::chrono::milliseconds frame) {
    double longest = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        save();
        auto end = Clock::now();
        double seconds = std::chrono::duration<double>(end - start).count();
        longest = std::max(longest, seconds);
        state.SetIterationTime(seconds);
        if (frame.count() > 0) std::this_thread::sleep_for(frame);
    }
    state.counters["longest_ms"] = longest * 1000;
}

void ProfileSaveUnderLoad(benchmark::State& state) {
    TSaveBench bench;
    TMachineLoad load(bench.root / "load");
    TimeSaves(
        state, [&] { bench.Run("save()"); }, std::chrono::milliseconds(0));
}
BENCHMARK(ProfileSaveUnderLoad)->UseManualTime()->MinTime(3)->Unit(benchmark::kMicrosecond);

void ProfileSetWrittenInPlaceUnderLoad(benchmark::State& state) {
    TSaveBench bench;
    TMachineLoad load(bench.root / "load");
    TimeSaves(
        state, [&] { bench.WriteSetInPlace(); }, std::chrono::milliseconds(0));
}
BENCHMARK(ProfileSetWrittenInPlaceUnderLoad)->UseManualTime()->MinTime(3)->Unit(benchmark::kMicrosecond);

void ProfileSaveEveryFrameOnASlowDisk(benchmark::State& state) {
    TSaveBench bench;
    SlowDiskMilliseconds = 200;
    TimeSaves(
        state, [&] { bench.Run("save()"); }, std::chrono::milliseconds(2));
    SlowDiskMilliseconds = 0;
}
BENCHMARK(ProfileSaveEveryFrameOnASlowDisk)->UseManualTime()->Iterations(150)->Unit(benchmark::kMicrosecond);

void ProfileSetWrittenInPlaceEveryFrameOnASlowDisk(benchmark::State& state) {
    TSaveBench bench;
    SlowDiskMilliseconds = 200;
    TimeSaves(
        state, [&] { bench.WriteSetInPlace(); }, std::chrono::milliseconds(2));
    SlowDiskMilliseconds = 0;
}
BENCHMARK(ProfileSetWrittenInPlaceEveryFrameOnASlowDisk)
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMicrosecond);

} // namespace
