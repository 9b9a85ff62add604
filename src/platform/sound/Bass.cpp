/*
 * Provides BASS-named functions on top of SDL audio, backed by one process-wide Output that owns
 * the device, the streams by handle and a decoder worker. Each function takes apiLock, looks up
 * the handle and acts on the stream. Three threads meet here: the caller, the worker that tops up
 * rings under each stream's decoder lock, and SDL's callback, which sums the playing streams into
 * the device buffer. The mixing list is guarded by the device lock and the map by streamsLock, and
 * the callback reads playing and volume as atomics.
 */
#include "platform/sound/Bass.h"

#include "platform/system/OpenFileLimit.h"
#include "platform/files/FileSystem.h"
#include "platform/sound/AudioDriver.h"
#include "platform/sound/SoundStream.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

// BASS byte positions and lengths are frames times this.
constexpr uint64_t kBytesPerFrame = SoundStream::kChannels * sizeof(float);
// Frames per callback of the output device: about 23 ms at 44100 Hz.
constexpr Uint16 kDeviceFrames = 1024;
// How often the decoder worker looks for rings to top up when nobody wakes it; a ring holds about 370 ms and
// is topped up when a quarter of it has been played, so this leaves a wide margin.
constexpr auto kDecodePeriod = std::chrono::milliseconds(10);

class Output {
public:
    ~Output() { Close(); }

    bool Open(uint32_t freq);
    void Close();
    bool IsOpen() const { return device != 0; }
    uint32_t Rate() const { return rate; }

    HSTREAM Add(std::unique_ptr<SoundStream> stream);
    bool Remove(HSTREAM handle);
    SoundStream* Find(HSTREAM handle) const;
    double Seconds(uint64_t bytes) const { return static_cast<double>(bytes) / (rate * kBytesPerFrame); }

    void Play(SoundStream& stream, bool restart);
    void SetPosition(SoundStream& stream, uint64_t frame);
    void Pause(bool paused) { SDL_PauseAudioDevice(device, paused ? 1 : 0); }

    size_t StreamCount();

    // Held by each BASS_ function for its whole call, so these calls never overlap.
    std::mutex apiLock;
    // Why the last stream creation failed (BASS_ErrorGetCode).
    int lastError = BASS_OK;
    // The terminal has been told that there is no sound device.
    bool noDeviceReported = false;

private:
    static void SDLCALL Mix(void* output, Uint8* bytes, int length);
    void DecodeAhead();
    // Takes the stream off the mix and waits until no callback is still mixing it.
    void StopMixing(SoundStream& stream);
    void WakeWorker();

    // 0 means no device is open; IsOpen tests exactly this.
    SDL_AudioDeviceID device = 0;
    uint32_t rate = 0;
    HSTREAM lastHandle = 0;
    // Read by the audio callback; changed only with the device locked.
    std::vector<SoundStream*> mixing;

    // The streams by handle: changed by the caller of the BASS functions under the lock, read by the decoder
    // worker under the lock. The worker keeps a stream alive while it decodes it, even when it is freed
    // meanwhile.
    std::mutex streamsLock;
    std::map<HSTREAM, std::shared_ptr<SoundStream>> streams;
    std::condition_variable wake;
    bool wakeRequested = false;
    bool stopping = false;
    std::thread worker;
};

bool Output::Open(uint32_t freq) {
    // Runs before SDL opens the audio layer, so the system's complaints are already silenced.
    QuietenAudioDriver();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(freq);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = SoundStream::kChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = &Output::Mix;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        // The subsystem is shut down again on failure, so a later BASS_Init starts from scratch.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Streams are decoded at the rate SDL returned.
    rate = static_cast<uint32_t>(obtained.freq);
    stopping = false;
    // The worker starts before the device is unpaused, so rings can be topped up from the first
    // callback.
    worker = std::thread(&Output::DecodeAhead, this);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Output::Close() {
    if (!IsOpen()) return;
    {
        std::lock_guard lock(streamsLock);
        // stopping is set under streamsLock, so the worker's wait predicate cannot miss it.
        stopping = true;
    }
    wake.notify_one();
    // The join comes before the device is closed and the map cleared, so the worker holds no
    // stream afterwards; once the device is closed no callback runs, and mixing is cleared without
    // the device lock.
    worker.join();
    SDL_CloseAudioDevice(device);
    device = 0;
    mixing.clear();
    streams.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

size_t Output::StreamCount() {
    std::lock_guard lock(streamsLock);
    return streams.size();
}

HSTREAM Output::Add(std::unique_ptr<SoundStream> stream) {
    // Handles count up from 1 and skip 0 when they wrap, because 0 is BASS_StreamCreateFile's
    // failure value.
    if (++lastHandle == 0) ++lastHandle;
    SDL_LockAudioDevice(device);
    mixing.push_back(stream.get());
    SDL_UnlockAudioDevice(device);
    {
        std::lock_guard lock(streamsLock);
        streams.emplace(lastHandle, std::move(stream));
    }
    WakeWorker();
    return lastHandle;
}

bool Output::Remove(HSTREAM handle) {
    std::shared_ptr<SoundStream> removed;
    {
        std::lock_guard lock(streamsLock);
        auto found = streams.find(handle);
        if (found == streams.end()) return false;
        // The moved-out pointer keeps the stream alive until it is off the mixing list, so the
        // callback never reaches a destroyed stream; the worker may still hold its own reference.
        removed = std::move(found->second);
        streams.erase(found);
    }
    SDL_LockAudioDevice(device);
    std::erase(mixing, removed.get());
    SDL_UnlockAudioDevice(device);
    return true;
}

SoundStream* Output::Find(HSTREAM handle) const {
    if (!IsOpen()) return nullptr;
    // Read without streamsLock: the map changes only in Add, Remove and Close, which also run
    // under apiLock.
    auto found = streams.find(handle);
    return found == streams.end() ? nullptr : found->second.get();
}

void Output::StopMixing(SoundStream& stream) {
    stream.playing.store(false, std::memory_order_release);
    // SDL holds the device lock while the callback runs, so locking and unlocking waits out any
    // callback already mixing; later callbacks see playing false.
    SDL_LockAudioDevice(device);
    SDL_UnlockAudioDevice(device);
}

void Output::Play(SoundStream& stream, bool restart) {
    // Mixing stops first so the callback never reads the ring while Seek and Refill rewrite it;
    // kStartFrames are decoded at once so playback does not wait for the worker.
    StopMixing(stream);
    {
        std::lock_guard decoding(stream.DecoderLock());
        if (restart && stream.PositionFrames() != 0) stream.Seek(0);
        stream.Refill(SoundStream::kStartFrames);
    }
    stream.playing.store(true, std::memory_order_release);
    WakeWorker();
}

void Output::SetPosition(SoundStream& stream, uint64_t frame) {
    // The stream plays on afterwards only if it was playing before the seek.
    bool wasPlaying = stream.playing.load(std::memory_order_acquire);
    StopMixing(stream);
    {
        std::lock_guard decoding(stream.DecoderLock());
        stream.Seek(frame);
        stream.Refill(SoundStream::kStartFrames);
    }
    stream.playing.store(wasPlaying, std::memory_order_release);
    WakeWorker();
}

void Output::WakeWorker() {
    {
        std::lock_guard lock(streamsLock);
        // The flag is set under the lock, so a wake that arrives between the worker's scan and its
        // wait is not lost.
        wakeRequested = true;
    }
    wake.notify_one();
}

void Output::DecodeAhead() {
    std::unique_lock lock(streamsLock);
    while (!stopping) {
        std::vector<std::shared_ptr<SoundStream>> pending;
        // Streams are chosen under the lock and decoded with it released, so Add, Remove and
        // WakeWorker never wait on decoding; the shared pointers keep freed streams alive until
        // they are done.
        for (const auto& entry : streams)
            if (entry.second->NeedsRefill()) pending.push_back(entry.second);
        lock.unlock();
        for (const auto& stream : pending) {
            std::lock_guard decoding(stream->DecoderLock());
            stream->Refill();
        }
        pending.clear();
        lock.lock();
        // The worker wakes when asked, when stopping, or every kDecodePeriod.
        wake.wait_for(lock, kDecodePeriod, [this] { return stopping || wakeRequested; });
        wakeRequested = false;
    }
}

void SDLCALL Output::Mix(void* output, Uint8* bytes, int length) {
    auto* self = static_cast<Output*>(output);
    auto* out = reinterpret_cast<float*>(bytes);
    // length is in bytes; samples counts floats, and MixInto gets frames, which is samples divided
    // by the channel count.
    size_t samples = static_cast<size_t>(length) / sizeof(float);
    // The buffer starts silent because every playing stream adds into it.
    std::fill_n(out, samples, 0.0f);
    for (SoundStream* stream : self->mixing)
        if (stream->playing.load(std::memory_order_acquire))
            stream->MixInto(out, samples / SoundStream::kChannels);
    // The sum of several streams can leave the range of float audio, so each sample is clamped to
    // -1 to 1.
    for (size_t i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

Output& TheOutput() {
    // Made on the first BASS call; its destructor closes the device at exit.
    static Output output;
    return output;
}

} // namespace

bool BASS_Init(int device, uint32_t freq, uint32_t, void*, const void*) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    // Only device -1 is accepted. A device that is already open counts as success.
    if (device != -1) return false;
    if (output.IsOpen() || output.Open(freq)) return true;
    // The message is printed at most once per process, however often BASS_Init fails.
    if (!std::exchange(output.noDeviceReported, true))
        std::fprintf(stderr, "brim: no sound device: sound is off\n");
    return false;
}

bool BASS_Free() {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    if (!output.IsOpen()) return false;
    output.Close();
    return true;
}

HSTREAM BASS_StreamCreateFile(bool mem, const char* file, uint64_t offset, uint64_t length, uint32_t flags) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    // lastError is set before each check, so an early return leaves the reason for that check: no
    // device, an unsupported request, no file budget, or a file that would not open as sound.
    output.lastError = BASS_ERROR_INIT;
    if (!output.IsOpen()) return 0;
    output.lastError = BASS_ERROR_FILEFORM;
    // Only a plain file name with no offset, length or flags is supported.
    if (mem || !file || offset != 0 || length != 0 || flags != 0) return 0;
    // Each stream keeps its file open; past the budget a save or the script could find no file left to open.
    output.lastError = BASS_ERROR_FILEOPEN;
    if (output.StreamCount() >= SoundFileBudget()) return 0;
    output.lastError = BASS_ERROR_FILEFORM;
    auto stream = SoundStream::Open(ResolvePath(file), output.Rate());
    if (!stream) return 0;
    output.lastError = BASS_OK;
    return output.Add(std::move(stream));
}

int BASS_ErrorGetCode() {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    return output.lastError;
}

bool BASS_StreamFree(HSTREAM handle) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    return output.IsOpen() && output.Remove(handle);
}

uint64_t BASS_ChannelGetLength(uint32_t handle, uint32_t mode) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    SoundStream* stream = output.Find(handle);
    if (!stream || mode != BASS_POS_BYTE) return 0;
    return stream->LengthFrames() * kBytesPerFrame;
}

double BASS_ChannelBytes2Seconds(uint32_t handle, uint64_t pos) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    // The handle is only checked for existence; the conversion depends only on the device rate.
    return output.Find(handle) ? output.Seconds(pos) : 0.0;
}

bool BASS_ChannelSetAttribute(uint32_t handle, uint32_t attrib, float value) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    SoundStream* stream = output.Find(handle);
    if (!stream || attrib != BASS_ATTRIB_VOL) return false;
    // Negative volumes become 0.
    stream->volume.store(value > 0.0f ? value : 0.0f, std::memory_order_relaxed);
    return true;
}

bool BASS_ChannelPlay(uint32_t handle, bool restart) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    SoundStream* stream = output.Find(handle);
    if (!stream) return false;
    output.Play(*stream, restart);
    return true;
}

bool BASS_ChannelStop(uint32_t handle) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    SoundStream* stream = output.Find(handle);
    if (!stream) return false;
    // Only playing is cleared: the position stays, and nothing waits for a callback already
    // mixing.
    stream->playing.store(false, std::memory_order_release);
    return true;
}

bool BASS_ChannelSetPosition(uint32_t handle, uint64_t pos, uint32_t mode) {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    SoundStream* stream = output.Find(handle);
    if (!stream || mode != BASS_POS_BYTE) return false;
    // A position that falls inside a frame rounds down to that frame's start.
    output.SetPosition(*stream, pos / kBytesPerFrame);
    return true;
}

bool BASS_Pause() {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    if (!output.IsOpen()) return false;
    // Pauses the whole device and every stream with it; each stream's own state is untouched.
    output.Pause(true);
    return true;
}

bool BASS_Start() {
    Output& output = TheOutput();
    std::lock_guard lock(output.apiLock);
    if (!output.IsOpen()) return false;
    output.Pause(false);
    return true;
}

} // namespace platform
