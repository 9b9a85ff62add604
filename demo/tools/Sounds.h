#pragma once

#include <string>
#include <vector>

// The demo's sound effects and music, synthesised: short tones with envelopes, a noise burst and a looping
// tune. Each is mono at its own sample rate and written as a 16-bit PCM WAV file.
namespace demo {

struct Sound {
    std::string name; // file name in data/sounds
    int rate;
    std::vector<double> samples; // -1..1
};

std::vector<Sound> MakeSounds();

// Writes the sound as WAV; false when the file cannot be written.
bool WriteWav(const Sound& sound, const std::string& path);

} // namespace demo
