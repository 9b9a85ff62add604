#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sndfile.h>

namespace platform {

// One sound decoded from its file while it plays. The decoder (libsndfile, converted to stereo float at the
// output's rate: mono is played on both sides, a file of more channels plays its first two, and another rate
// is converted by linear interpolation) fills a ring of a fixed number of frames ahead of the play position;
// the audio callback takes frames out of the ring without locking. So a long music file costs the ring and
// the decoder's own state, never its decoded size.
//
// Threads: Refill and Seek run under the decoder lock, on the decoder worker or on the thread that starts or
// moves the sound; MixInto runs on the audio callback only, and only while `playing` is set.
class SoundStream {
public:
    static constexpr size_t kChannels = 2;
    static constexpr size_t kRingFrames = 16384;
    // Frames decoded before Open returns, and before a sound starts or moves, so playing starts at once; the
    // decoder worker decodes the rest of the ring.
    static constexpr size_t kStartFrames = 4096;

    // nullptr when the file cannot be opened or decoded.
    static std::unique_ptr<SoundStream> Open(const std::string& path, uint32_t outputRate);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // The length of the whole sound in output frames (the file's frames at the output rate).
    uint64_t LengthFrames() const { return lengthFrames; }
    // The play position in output frames: the frames the callback has taken since the last seek.
    uint64_t PositionFrames() const { return seekFrame + readCount.load(std::memory_order_acquire); }

    std::mutex& DecoderLock() { return decoderLock; }
    // Decodes until the ring holds `frames` frames (at most a full ring) or the file has ended.
    void Refill(size_t frames = kRingFrames);
    // True when a quarter of the ring or more is free and the file has more to decode.
    bool NeedsRefill() const;
    // Empties the ring and moves the decoder to an output frame (clamped to the length). The stream must not
    // be in use by the audio callback: not playing, and no callback running since it stopped.
    void Seek(uint64_t frame);

    // Adds up to `frames` frames times the volume into `out` (interleaved stereo) and returns the frames
    // taken. When the ring is empty and the file has been decoded to its end, the stream stops playing.
    size_t MixInto(float* out, size_t frames);

    std::atomic<bool> playing{false};
    std::atomic<float> volume{1.0f};

private:
    SoundStream() = default;
    bool DecodeChunk();
    size_t Convert(size_t maxFrames);
    void Push(const float* frames, size_t count);

    SNDFILE* file = nullptr;
    uint32_t fileRate = 0;
    uint32_t outputRate = 0;
    int fileChannels = 0;
    uint64_t lengthFrames = 0;
    uint64_t seekFrame = 0;
    std::vector<float> fileChunk;

    // Conversion, used unless the file is stereo at the output rate: the file's frames as stereo, waiting to
    // be interpolated; `phase` is the position of the next output frame among them, advancing by `step`.
    bool converting = false;
    double step = 1.0;
    double phase = 0.0;
    std::vector<float> pending;
    std::vector<float> convertedChunk;
    bool fileDrained = false;

    std::mutex decoderLock;
    std::vector<float> ring = std::vector<float>(kRingFrames * kChannels);
    std::atomic<uint64_t> writeCount{0};
    std::atomic<uint64_t> readCount{0};
    std::atomic<bool> decodedToEnd{false};
};

} // namespace platform
