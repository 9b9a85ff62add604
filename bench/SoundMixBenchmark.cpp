// Cost of the sound output: the CPU share of one core that 32 sounds playing at once take (decoding,
// conversion to the output rate and mixing), and the memory one long music stream holds while it plays.

#include "../tests/platform/AudioTestFiles.h"
#include "platform/sound/Bass.h"
#include "platform/sound/SoundStream.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using platform::SoundStream;

namespace {

constexpr uint32_t kRate = 44100;
constexpr size_t kBlockFrames = 1024;
constexpr int kStreams = 32;

// The sound files of the benchmarks, made once per run in a temporary folder.
std::string SoundFile(int format, int rate, double seconds) {
    static const fs::path folder = [] {
        auto path = fs::temp_directory_path() / ("brim-sound-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        std::atexit([] {
            fs::remove_all(fs::temp_directory_path() / ("brim-sound-bench-" + std::to_string(::getpid())));
        });
        return path;
    }();
    static std::map<std::tuple<int, int, double>, std::string> made;
    auto key = std::make_tuple(format, rate, seconds);
    if (auto found = made.find(key); found != made.end()) return found->second;
    std::string path = (folder / ("sound-" + std::to_string(made.size()))).string();
    audiotest::WriteTone(path, format, rate, 2, static_cast<sf_count_t>(seconds * rate), 0.1f);
    return made[key] = path;
}

struct Format {
    int format;
    int rate;
};
const Format kFormats[] = {
    {audiotest::kWav, 44100},
    {audiotest::kVorbis, 44100},
    {audiotest::kMp3, 44100},
    {audiotest::kFlac, 22050},
};

void SetFormatLabel(benchmark::State& state, const Format& format) {
    const char* name = format.format == audiotest::kWav      ? "WAV"
                       : format.format == audiotest::kVorbis ? "OGG Vorbis"
                       : format.format == audiotest::kMp3    ? "MP3"
                                                             : "FLAC";
    state.SetLabel(std::string(name) + " " + std::to_string(format.rate) + " Hz stereo");
}

// The audio callback's work for 32 streams, and the decoder worker's, on one thread: each block of 1024
// output frames is topped up and mixed from every stream, as the device asks for it.
void BM_Mix32Streams(benchmark::State& state) {
    const Format& format = kFormats[state.range(0)];
    std::string path = SoundFile(format.format, format.rate, 5.0);
    std::vector<std::unique_ptr<SoundStream>> streams;
    for (int i = 0; i < kStreams; ++i)
        streams.push_back(SoundStream::Open(path, kRate));
    std::vector<float> out(kBlockFrames * SoundStream::kChannels);
    std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (auto& stream : streams) {
            if (!stream->playing) {
                stream->Seek(0);
                stream->playing = true;
            }
            if (stream->NeedsRefill()) stream->Refill();
            stream->MixInto(out.data(), kBlockFrames);
        }
        for (float& sample : out)
            sample = std::clamp(sample, -1.0f, 1.0f);
        benchmark::DoNotOptimize(out.data());
    }
    double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    double soundSeconds = static_cast<double>(state.iterations()) * kBlockFrames / kRate;
    SetFormatLabel(state, format);
    state.counters["core_percent"] = 100.0 * cpuSeconds / soundSeconds;
}
BENCHMARK(BM_Mix32Streams)->DenseRange(0, 3);

// The same 32 streams played by the output on SDL's disk driver writing to /dev/null at real-time pace: the
// process's CPU time (audio thread, decoder worker, everything) over one second of play.
void BM_Play32StreamsOnTheOutputDevice(benchmark::State& state) {
    const Format& format = kFormats[state.range(0)];
    std::string path = SoundFile(format.format, format.rate, 5.0);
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
        for (int i = 0; i < kStreams; ++i) {
            handles.push_back(platform::BASS_StreamCreateFile(false, path.c_str(), 0, 0, 0));
            platform::BASS_ChannelPlay(handles.back(), true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::clock_t cpuStart = std::clock();
        auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        for (platform::HSTREAM handle : handles)
            platform::BASS_StreamFree(handle);
    }
    platform::BASS_Free();
    SetFormatLabel(state, format);
    state.counters["core_percent"] = 100.0 * cpuSeconds / wallSeconds;
}
BENCHMARK(BM_Play32StreamsOnTheOutputDevice)
    ->DenseRange(0, 3)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Heap bytes that one ten-minute music stream holds once open and while it plays, against the 211 MB its
// decoded sound would take.
void BM_LongMusicStreamMemory(benchmark::State& state) {
    const Format& format = kFormats[state.range(0)];
    std::string path = SoundFile(format.format, format.rate, 600.0);
    size_t held = 0;
    for (auto _ : state) {
        std::vector<float> out(kBlockFrames * SoundStream::kChannels);
        size_t before = mallinfo2().uordblks;
        auto stream = SoundStream::Open(path, kRate);
        stream->playing = true;
        for (int block = 0; block < 2000; ++block) {
            if (stream->NeedsRefill()) stream->Refill();
            stream->MixInto(out.data(), kBlockFrames);
        }
        held = std::max(held, mallinfo2().uordblks - before);
        benchmark::DoNotOptimize(stream.get());
    }
    SetFormatLabel(state, format);
    state.counters["stream_bytes"] = static_cast<double>(held);
}
BENCHMARK(BM_LongMusicStreamMemory)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
