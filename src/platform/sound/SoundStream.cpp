/*
 * Decodes one sound file into a ring of stereo float frames at the output rate, which the audio
 * callback drains. Open reads the file's format, sets up conversion when the file is not stereo at
 * that rate, and decodes a first part. Refill then moves frames from libsndfile either straight
 * into the ring, or through DecodeChunk (stereo frames into pending) and Convert (interpolated
 * frames). The buffered amount is writeCount, advanced by Push, minus readCount, advanced by
 * MixInto. Seek resets both counts and the decoder state, so it must not overlap MixInto.
 */
#include "platform/sound/SoundStream.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Frames read from the file, or taken from the rate converter, per step of Refill.
constexpr size_t kChunkFrames = 1024;

} // namespace

std::unique_ptr<SoundStream> SoundStream::Open(const std::string& path, uint32_t outputRate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return nullptr;
    std::unique_ptr<SoundStream> stream(new SoundStream);
    stream->file = file;
    // The stream already owns the file at this point, so returning nullptr closes it through the
    // destructor.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 || outputRate == 0) return nullptr;
    stream->fileRate = static_cast<uint32_t>(info.samplerate);
    stream->outputRate = outputRate;
    stream->fileChannels = info.channels;
    // The file's frames counted at the output rate and rounded: 44100 frames at 22050 Hz played at
    // 48000 Hz give 96000.
    stream->lengthFrames = static_cast<uint64_t>(
        std::llround(static_cast<double>(info.frames) * outputRate / static_cast<double>(info.samplerate)));
    stream->fileChunk.resize(kChunkFrames * static_cast<size_t>(info.channels));
    // The direct path in Refill copies file frames into the ring unchanged, so it is used only for
    // two channels at the output rate. Otherwise `step` is the number of file frames per output
    // frame, 0.5 for 22050 to 44100.
    if (info.channels != static_cast<int>(kChannels) || stream->fileRate != outputRate) {
        stream->converting = true;
        stream->step = static_cast<double>(stream->fileRate) / outputRate;
        stream->convertedChunk.resize(kChunkFrames * kChannels);
    }
    stream->Refill(kStartFrames);
    return stream;
}

SoundStream::~SoundStream() {
    if (file) sf_close(file);
}

bool SoundStream::NeedsRefill() const {
    if (decodedToEnd.load(std::memory_order_acquire)) return false;
    uint64_t buffered =
        writeCount.load(std::memory_order_relaxed) - readCount.load(std::memory_order_acquire);
    return buffered <= kRingFrames - kRingFrames / 4;
}

void SoundStream::Refill(size_t frames) {
    frames = std::min(frames, kRingFrames);
    while (!decodedToEnd.load(std::memory_order_relaxed)) {
        uint64_t buffered =
            writeCount.load(std::memory_order_relaxed) - readCount.load(std::memory_order_acquire);
        if (buffered >= frames) return;
        // `wanted` never exceeds the free space, because frames is capped at the ring size and
        // buffered is subtracted, so Push cannot overwrite frames the callback has not yet taken.
        size_t wanted = std::min(static_cast<size_t>(frames - buffered), kChunkFrames);
        if (!converting) {
            sf_count_t read = sf_readf_float(file, fileChunk.data(), static_cast<sf_count_t>(wanted));
            if (read <= 0) {
                decodedToEnd.store(true, std::memory_order_release);
                return;
            }
            Push(fileChunk.data(), static_cast<size_t>(read));
            continue;
        }
        // Converted frames come first, and the file is read only when pending cannot make another
        // one. After the file ends, the added silent frame lets Convert finish before the end is
        // marked.
        if (Convert(wanted) > 0) continue;
        if (fileDrained) {
            decodedToEnd.store(true, std::memory_order_release);
            return;
        }
        if (!DecodeChunk()) {
            // A silent frame after the last one lets the interpolation reach the file's end.
            pending.insert(pending.end(), kChannels, 0.0f);
            fileDrained = true;
        }
    }
}

bool SoundStream::DecodeChunk() {
    sf_count_t read = sf_readf_float(file, fileChunk.data(), static_cast<sf_count_t>(kChunkFrames));
    if (read <= 0) return false;
    auto channels = static_cast<size_t>(fileChannels);
    for (size_t i = 0; i < static_cast<size_t>(read); ++i) {
        const float* frame = fileChunk.data() + i * channels;
        pending.push_back(frame[0]);
        // Mono is copied to both sides; from three or more channels only the first two are kept.
        pending.push_back(channels == 1 ? frame[0] : frame[1]);
    }
    return true;
}

size_t SoundStream::Convert(size_t maxFrames) {
    size_t available = pending.size() / kChannels;
    size_t made = 0;
    // Each output frame needs the pending frame at `phase` and the one after it. With step 0.5 and
    // three pending frames, phases 0, 0.5, 1 and 1.5 make four frames; then phase 2 drops two
    // frames and leaves phase 0.
    for (; made < maxFrames && phase + 1 < static_cast<double>(available); ++made, phase += step) {
        auto at = static_cast<size_t>(phase);
        auto fraction = static_cast<float>(phase - static_cast<double>(at));
        const float* from = pending.data() + at * kChannels;
        for (size_t c = 0; c < kChannels; ++c)
            convertedChunk[made * kChannels + c] = from[c] + (from[kChannels + c] - from[c]) * fraction;
    }
    auto consumed = std::min(static_cast<size_t>(phase), available);
    pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(consumed * kChannels));
    phase -= static_cast<double>(consumed);
    Push(convertedChunk.data(), made);
    return made;
}

void SoundStream::Push(const float* frames, size_t count) {
    uint64_t written = writeCount.load(std::memory_order_relaxed);
    size_t at = static_cast<size_t>(written % kRingFrames);
    // The copy wraps at the ring's end: writing 1024 frames at 16000 puts 384 at the end and 640
    // at the start.
    size_t first = std::min(count, kRingFrames - at);
    std::copy_n(frames, first * kChannels, ring.begin() + static_cast<ptrdiff_t>(at * kChannels));
    std::copy_n(frames + first * kChannels, (count - first) * kChannels, ring.begin());
    // The release comes after the copy, so the callback, which loads writeCount with acquire, sees
    // every frame the count includes.
    writeCount.store(written + count, std::memory_order_release);
}

void SoundStream::Seek(uint64_t frame) {
    // The frame is clamped to the length and then mapped back to file frames, with the same
    // rounding Open used for the length.
    frame = std::min(frame, lengthFrames);
    auto fileFrame = static_cast<sf_count_t>(
        std::llround(static_cast<double>(frame) * fileRate / static_cast<double>(outputRate)));
    bool moved = sf_seek(file, fileFrame, SEEK_SET) >= 0;
    pending.clear();
    phase = 0.0;
    fileDrained = false;
    seekFrame = frame;
    readCount.store(0, std::memory_order_relaxed);
    writeCount.store(0, std::memory_order_relaxed);
    // A decoder that cannot move plays nothing rather than the wrong part of the sound.
    decodedToEnd.store(!moved, std::memory_order_release);
}

size_t SoundStream::MixInto(float* out, size_t frames) {
    // The end flag is read before writeCount, so the stream stops only after every frame pushed
    // before the flag was set has been taken.
    bool ended = decodedToEnd.load(std::memory_order_acquire);
    uint64_t read = readCount.load(std::memory_order_relaxed);
    uint64_t written = writeCount.load(std::memory_order_acquire);
    size_t count = static_cast<size_t>(std::min<uint64_t>(frames, written - read));
    float gain = volume.load(std::memory_order_relaxed);
    size_t at = static_cast<size_t>(read % kRingFrames);
    size_t first = std::min(count, kRingFrames - at);
    const float* source = ring.data() + at * kChannels;
    for (size_t i = 0; i < first * kChannels; ++i)
        out[i] += source[i] * gain;
    // When the taken frames wrap past the ring's end, reading continues from the ring's start.
    for (size_t i = first * kChannels; i < count * kChannels; ++i)
        out[i] += ring[i - first * kChannels] * gain;
    readCount.store(read + count, std::memory_order_release);
    if (ended && read + count == written) playing.store(false, std::memory_order_release);
    return count;
}

} // namespace platform
