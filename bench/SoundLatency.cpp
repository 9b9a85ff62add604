// What a player hears of PlaySound: the time from the call to the sound's first samples leaving the mixer
// (the output on SDL's disk driver writes each mixed block into a pipe read here, so a block is seen as soon
// as the mixer has made it), against the reference of the output's own block period; and the process's CPU
// share while 64 sounds are decoded and mixed end to end, against the same output playing nothing.

#include "../tests/platform/AudioTestFiles.h"
#include "platform/sound/Bass.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kRate = 44100;
// The output's block, as the platform layer asks for it.
constexpr double kBlockMs = 1024.0 * 1000 / kRate;

fs::path BenchFolder() {
    fs::path folder = fs::temp_directory_path() / ("brim-sound-latency-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

void BM_PlaySoundToFirstSamples(benchmark::State& state) {
    fs::path folder = BenchFolder();
    std::string sound = (folder / "tone.wav").string();
    audiotest::WriteTone(sound, audiotest::kWav, kRate, 2, kRate / 2, 0.5f);
    std::string pipe = (folder / "output").string();
    ::mkfifo(pipe.c_str(), 0600);
    // The reader notes when the first block holding sound arrives after each play.
    std::atomic<bool> reading{true};
    std::atomic<int64_t> heardAt{0};
    std::thread reader([&] {
        int fd = ::open(pipe.c_str(), O_RDONLY);
        std::vector<float> block(4096);
        while (reading) {
            ssize_t got = ::read(fd, block.data(), block.size() * sizeof(float));
            if (got <= 0) break;
            auto now = TClock::now().time_since_epoch().count();
            size_t samples = static_cast<size_t>(got) / sizeof(float);
            if (heardAt == 0 && std::any_of(block.begin(), block.begin() + samples, [](float s) { return s != 0; }))
                heardAt = now;
        }
        ::close(fd);
    });
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    if (!platform::BASS_Init(-1, kRate, 0, nullptr, nullptr)) {
        state.SkipWithError("no output device");
        reading = false;
        reader.detach();
        return;
    }
    platform::HSTREAM handle = platform::BASS_StreamCreateFile(false, sound.c_str(), 0, 0, 0);
    std::vector<double> latencies;
    for (auto _ : state) {
        platform::BASS_ChannelStop(handle);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        heardAt = 0;
        auto played = TClock::now().time_since_epoch().count();
        platform::BASS_ChannelPlay(handle, true);
        while (heardAt == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        latencies.push_back(static_cast<double>(heardAt - played) / 1e6);
    }
    platform::BASS_Free();
    reading = false;
    reader.join();
    fs::remove_all(folder);
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (double latency : latencies)
        sum += latency;
    state.counters["latency_mean_ms"] = sum / latencies.size();
    state.counters["latency_max_ms"] = latencies.back();
    state.counters["reference_block_ms"] = kBlockMs;
}
BENCHMARK(BM_PlaySoundToFirstSamples)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's CPU share over a second of play with `streams` OGG Vorbis sounds playing (0: the reference,
// the output alone).
void BM_DecodeAndMixStreams(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    fs::path folder = BenchFolder();
    std::string sound = (folder / "music.ogg").string();
    audiotest::WriteTone(sound, audiotest::kVorbis, kRate, 2, kRate * 5, 0.05f);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    if (!platform::BASS_Init(-1, kRate, 0, nullptr, nullptr)) {
        state.SkipWithError("no output device");
        return;
    }
    double cpuSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        std::vector<platform::HSTREAM> handles;
        for (int i = 0; i < streams; ++i) {
            handles.push_back(platform::BASS_StreamCreateFile(false, sound.c_str(), 0, 0, 0));
            platform::BASS_ChannelPlay(handles.back(), true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::clock_t cpuStart = std::clock();
        auto wallStart = TClock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wallSeconds += std::chrono::duration<double>(TClock::now() - wallStart).count();
        for (platform::HSTREAM handle : handles)
            platform::BASS_StreamFree(handle);
    }
    platform::BASS_Free();
    fs::remove_all(folder);
    state.counters["core_percent"] = 100.0 * cpuSeconds / wallSeconds;
}
BENCHMARK(BM_DecodeAndMixStreams)->Arg(0)->Arg(64)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
