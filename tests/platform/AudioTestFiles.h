#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

// Sound files made by the tests (a 441 Hz sine of a given amplitude, in any format libsndfile writes), and
// the reading of what SDL's disk audio driver wrote: raw stereo float frames.
namespace audiotest {

constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int kVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
constexpr int kOpus = SF_FORMAT_OGG | SF_FORMAT_OPUS;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

inline void WriteTone(const std::string& path, int format, int rate, int channels, sf_count_t frames,
                      float amplitude) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Written in blocks: some encoders cannot take a long sound in one call.
    std::vector<float> block;
    for (sf_count_t start = 0; start < frames; start += 4096) {
        sf_count_t count = std::min<sf_count_t>(4096, frames - start);
        block.assign(static_cast<size_t>(count * channels), 0.0f);
        for (sf_count_t i = 0; i < count; ++i) {
            double phase = 2 * std::numbers::pi * 441.0 * static_cast<double>(start + i) / rate;
            auto value = amplitude * static_cast<float>(std::sin(phase));
            for (int c = 0; c < channels; ++c)
                block[static_cast<size_t>(i * channels + c)] = value;
        }
        sf_writef_float(file, block.data(), count);
    }
    sf_close(file);
}

// Frames of the output: the louder side of each.
inline std::vector<float> ReadOutputLevels(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> levels;
    float frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
        levels.push_back(std::max(std::abs(frame[0]), std::abs(frame[1])));
    return levels;
}

// A run of output frames that are not silent.
struct Segment {
    size_t start = 0;
    size_t end = 0;
    float peak = 0;
    size_t Length() const { return end - start; }
};

// The runs of sound in the output, joining gaps shorter than the sine's zero crossings.
inline std::vector<Segment> FindSegments(const std::vector<float>& levels) {
    std::vector<Segment> segments;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] < 1e-4f) continue;
        if (segments.empty() || i - segments.back().end > 64) segments.push_back({i, i, 0});
        segments.back().end = i + 1;
        segments.back().peak = std::max(segments.back().peak, levels[i]);
    }
    return segments;
}

inline float PeakBetween(const std::vector<float>& levels, size_t from, size_t to) {
    float peak = 0;
    for (size_t i = from; i < to && i < levels.size(); ++i)
        peak = std::max(peak, levels[i]);
    return peak;
}

} // namespace audiotest
