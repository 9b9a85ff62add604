/*
 * Synthesises the demo's sound effects and music into buffers of samples and writes them as 16-bit
 * mono WAV files through libsndfile. Each effect starts from Effect, which gives a silent 22050 Hz
 * buffer with the effect's file name. AddTone and AddSweep then add into that buffer, so
 * overlapping notes sum. MakeSounds builds all seven sounds in a fixed order, and WriteWav
 * converts any one of them to PCM.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <sndfile.h>

#include "foundation/Random.h"

namespace demo {

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Note {
    double start, length; // seconds
    double frequency;     // Hz
    double volume;
};

// A soft bell-like tone: a sine with one octave overtone, a quick attack and an exponential decay that
// reaches silence at the end of the note.
void AddTone(std::vector<double>& out, int rate, const Note& note, double decay = 6) {
    // Start and length are truncated to whole samples, and the loop stops at the buffer's end, so
    // a note reaching past the sound is cut off; at 22050 Hz a note starting at 0.05 s starts at
    // sample 1102.
    int first = int(note.start * rate), count = int(note.length * rate);
    for (int i = 0; i < count && first + i < int(out.size()); ++i) {
        double t = double(i) / rate;
        // The attack rises linearly over 5 ms and the release falls over the last 10 ms; at t =
        // 2.5 ms the attack is 0.5.
        double attack = std::min(1.0, t / 0.005);
        double release = std::min(1.0, (note.length - t) / 0.01);
        // The decay reaches exp(-decay) at the note's end, about 0.0025 of its start for the
        // default decay of 6.
        double envelope = attack * release * std::exp(-decay * t / note.length);
        // The second sine runs at twice the frequency, the octave, with 0.3 of the fundamental's
        // amplitude.
        double wave = std::sin(2 * Pi * note.frequency * t) + 0.3 * std::sin(4 * Pi * note.frequency * t);
        out[first + i] += note.volume * envelope * wave;
    }
}

// A rising or falling chirp.
void AddSweep(std::vector<double>& out, int rate, double from, double to, double volume) {
    double length = double(out.size()) / rate, phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        // The phase is accumulated sample by sample, so the frequency at each moment moves
        // linearly from `from` at the start to `to` at the buffer's end without jumps in the wave.
        phase += 2 * Pi * (from + (to - from) * t / length) / rate;
        double envelope = std::min(1.0, t / 0.005) * std::min(1.0, (length - t) / 0.02);
        // Half a square wave of height 0.6 plus half a sine at the same phase gives a buzzier tone
        // than the sine alone.
        out[i] += volume * envelope * (std::sin(phase) > 0 ? 0.6 : -0.6) * 0.5 +
                  volume * envelope * 0.5 * std::sin(phase);
    }
}

// Equal temperament with note 69 at 440 Hz and one semitone a step, so note 81 is 880 Hz.
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Sound Effect(const std::string& name, double seconds) {
    // The length is truncated to whole samples: 0.07 s gives 1543 samples.
    return {name, 22050, std::vector<double>(size_t(seconds * 22050))};
}

Sound Click() {
    Sound s = Effect("click.wav", 0.07);
    AddTone(s.samples, s.rate, {0, 0.07, 1320, 0.5}, 5);
    return s;
}

Sound Catch() {
    Sound s = Effect("catch.wav", 0.3);
    int notes[] = {76, 81, 88};
    // Each note starts 50 ms later and is 50 ms shorter, so all three end together at 0.3 s, the
    // buffer's end.
    for (int i = 0; i < 3; ++i)
        AddTone(s.samples, s.rate, {i * 0.05, 0.3 - i * 0.05, Midi(notes[i]), 0.35});
    return s;
}

Sound Miss() {
    Sound s = Effect("miss.wav", 0.3);
    AddSweep(s.samples, s.rate, 520, 180, 0.35);
    return s;
}

Sound Bomb() {
    Sound s = Effect("bomb.wav", 0.5);
    // A fixed seed makes the noise, and so the file, the same on every run.
    Random::SetState(1945);
    double low = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double t = double(i) / s.rate;
        // Draws of 0..2000 are mapped to -1..1.
        double noise = Random::Below(2001) / 1000.0 - 1;
        low += (noise - low) * 0.18; // a rumble rather than a hiss
        // The rumble gets a 3 ms attack and an exp(-6t) decay, and a 60 Hz sine that fades faster
        // is added to it.
        s.samples[i] = 1.6 * low * std::exp(-6 * t) * std::min(1.0, t / 0.003) +
                       0.4 * std::sin(2 * Pi * 60 * t) * std::exp(-8 * t);
    }
    return s;
}

Sound LevelUp() {
    Sound s = Effect("levelup.wav", 0.6);
    int notes[] = {72, 76, 79, 84};
    // Notes are 90 ms apart, and all of them end at 0.6 s.
    for (int i = 0; i < 4; ++i)
        AddTone(s.samples, s.rate, {i * 0.09, 0.6 - i * 0.09, Midi(notes[i]), 0.3});
    return s;
}

Sound GameOver() {
    Sound s = Effect("gameover.wav", 1.0);
    int notes[] = {67, 63, 60, 55};
    for (int i = 0; i < 4; ++i)
        AddTone(s.samples, s.rate, {i * 0.2, i == 3 ? 0.4 : 0.25, Midi(notes[i]), 0.35}, 3);
    return s;
}

// Two bars at 120 beats a minute: a walking bass on the beats and a pentatonic tune in eighths. Every note
// ends inside the loop, so playing it again at its end joins without a click.
Sound Music() {
    // Four seconds is two bars of four beats at 0.5 s a beat, sampled at 11025 Hz, half the rate
    // of the effects.
    Sound s{"music.wav", 11025, std::vector<double>(size_t(4.0 * 11025))};
    const int bass[] = {48, 55, 57, 52, 53, 55, 48, 43};
    for (int beat = 0; beat < 8; ++beat)
        AddTone(s.samples, s.rate, {beat * 0.5, 0.48, Midi(bass[beat]), 0.3}, 4);
    const int tune[] = {72, 76, 79, 76, 74, 72, 69, 72, 74, 76, 79, 81, 79, 76, 74, 0};
    for (int i = 0; i < 16; ++i)
        if (tune[i]) AddTone(s.samples, s.rate, {i * 0.25, 0.24, Midi(tune[i]), 0.18}, 5);
    return s;
}

} // namespace

std::vector<Sound> MakeSounds() {
    return {Click(), Catch(), Miss(), Bomb(), LevelUp(), GameOver(), Music()};
}

bool WriteWav(const Sound& sound, const std::string& path) {
    SF_INFO info{};
    info.samplerate = sound.rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // sf_open gives null when the file cannot be opened for writing.
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<short> pcm(sound.samples.size());
    std::transform(sound.samples.begin(), sound.samples.end(), pcm.begin(),
                   [](double v) { return short(std::lround(std::clamp(v, -1.0, 1.0) * 32767)); });
    bool written = sf_write_short(file, pcm.data(), sf_count_t(pcm.size())) == sf_count_t(pcm.size());
    // The file is closed even after a short write, and the result is true only when both the write
    // and the close succeed.
    return sf_close(file) == 0 && written;
}

} // namespace demo
