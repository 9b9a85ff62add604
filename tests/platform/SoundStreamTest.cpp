/*
 * Checks that SoundStream decodes files of several formats, resampled to one output rate, into
 * frames of SoundStream::kChannels samples. Each test writes tone files with the audiotest helpers
 * into its own temporary folder and opens them at kRate. It then plays them by hand through
 * PlayToEnd, which calls Refill and MixInto in turn as the audio callback would. The results are
 * compared for length, peak level, position and seeking, for files longer than the ring, and for
 * files that are missing, empty or damaged.
 */
#include "platform/sound/SoundStream.h"

#include "AudioTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::SoundStream;

namespace {

// This is the output rate of every stream opened here, so expected lengths are the source frames
// scaled by kRate over the file's own rate.
constexpr uint32_t kRate = 44100;

class SoundStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep concurrent runs and different tests from sharing a
        // folder, and remove_all then clears whatever an interrupted run left behind.
        root = fs::temp_directory_path() / ("brim-stream-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string Path(const std::string& name) const { return (root / name).string(); }

    // Plays the stream to its end by hand, as the audio callback would, and returns what it gave.
    static std::vector<float> PlayToEnd(SoundStream& stream) {
        std::vector<float> out;
        // Refill and MixInto deliver only while playing is set; the stream clears it at its end,
        // which stops the loop.
        stream.playing = true;
        // The guard caps the loop at 100000 blocks of 512 frames, so a stream that never ends
        // fails the test instead of hanging it.
        for (int guard = 0; stream.playing && guard < 100000; ++guard) {
            stream.Refill();
            size_t at = out.size();
            // Room for a full 512-frame block is zero-filled and then cut back to the frames
            // MixInto reports, so a short last block leaves no padding behind.
            out.resize(at + 512 * SoundStream::kChannels, 0.0f);
            size_t taken = stream.MixInto(out.data() + at, 512);
            out.resize(at + taken * SoundStream::kChannels);
        }
        return out;
    }
    static float Peak(const std::vector<float>& samples) { return Peak(samples, 0, samples.size()); }
    // Samples are read in [from, to); the tests pass the middle 80% of the output to skip the
    // ends, where coders and the rate converter differ.
    static float Peak(const std::vector<float>& samples, size_t from, size_t to) {
        float peak = 0;
        for (size_t i = from; i < to; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        return peak;
    }

    fs::path root;
};

// Describes one file to write: its audiotest format constant, source rate, channel count and frame
// count, and how far its middle peak may stray from 0.5.
struct FormatCase {
    const char* name;
    int format;
    int rate;
    int channels;
    sf_count_t frames;
    // Lossy coders change the level of a pure tone a little, and most near its ends (which are not measured).
    float levelTolerance;
};

TEST_F(SoundStreamTest, EachFormatDecodesToItsLengthAtTheOutputRateAndLevel) {
    const FormatCase cases[] = {
        {"tone.wav", audiotest::kWav, 44100, 2, 22050, 0.001f},
        {"mono.wav", audiotest::kWav, 44100, 1, 13230, 0.001f},
        {"tone.flac", audiotest::kFlac, 22050, 1, 11025, 0.01f},
        {"tone.ogg", audiotest::kVorbis, 44100, 2, 22050, 0.05f},
        {"opus.ogg", audiotest::kOpus, 48000, 2, 24000, 0.05f},
        {"tone.mp3", audiotest::kMp3, 44100, 1, 22050, 0.05f},
        {"low.mp3", audiotest::kMp3, 22050, 2, 33075, 0.05f},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        audiotest::WriteTone(Path(c.name), c.format, c.rate, c.channels, c.frames, 0.5f);
        auto stream = SoundStream::Open(Path(c.name), kRate);
        ASSERT_TRUE(stream);
        // For example, tone.flac has 11025 frames at 22050 Hz, so 11025 × 44100 / 22050 = 22050
        // output frames; low.mp3 turns 33075 frames at 22050 Hz into 66150.
        auto expected = static_cast<uint64_t>(std::llround(static_cast<double>(c.frames) * kRate / c.rate));
        EXPECT_EQ(stream->LengthFrames(), expected);
        std::vector<float> played = PlayToEnd(*stream);
        // The rate converter may add or drop a few frames at the ends.
        EXPECT_NEAR(static_cast<double>(played.size() / 2), static_cast<double>(expected), 64.0);
        EXPECT_NEAR(Peak(played, played.size() / 10, played.size() * 9 / 10), 0.5f, c.levelTolerance);
        // PositionFrames counts the output frames handed out, so after the end it equals the
        // frames that PlayToEnd returned.
        EXPECT_EQ(stream->PositionFrames(), played.size() / 2);
    }
}

TEST_F(SoundStreamTest, MonoFilesPlayOnBothChannels) {
    audiotest::WriteTone(Path("mono.wav"), audiotest::kWav, 44100, 1, 4410, 0.5f);
    auto stream = SoundStream::Open(Path("mono.wav"), kRate);
    ASSERT_TRUE(stream);
    std::vector<float> played = PlayToEnd(*stream);
    // One channel of 4410 frames must come out as 4410 stereo frames, or 8820 samples, with no
    // frames gained or lost at the same rate.
    ASSERT_EQ(played.size(), 2u * 4410);
    for (size_t i = 0; i < played.size(); i += 2)
        ASSERT_EQ(played[i], played[i + 1]) << "frame " << i / 2;
}

TEST_F(SoundStreamTest, VolumeScalesTheSamplesAsGiven) {
    audiotest::WriteTone(Path("tone.wav"), audiotest::kWav, 44100, 2, 4410, 0.5f);
    for (float volume : {0.0f, 0.5f, 1.5f}) {
        SCOPED_TRACE(volume);
        auto stream = SoundStream::Open(Path("tone.wav"), kRate);
        ASSERT_TRUE(stream);
        stream->volume = volume;
        // The source peak is 0.5, so volumes 0, 0.5 and 1.5 must give peaks of 0, 0.25 and 0.75; a
        // volume above 1 is applied without clamping.
        EXPECT_NEAR(Peak(PlayToEnd(*stream)), 0.5f * volume, 0.001f);
    }
}

TEST_F(SoundStreamTest, SeekToTheStartPlaysTheSameFramesAgain) {
    audiotest::WriteTone(Path("tone.ogg"), audiotest::kVorbis, 22050, 1, 22050, 0.5f);
    auto stream = SoundStream::Open(Path("tone.ogg"), kRate);
    ASSERT_TRUE(stream);
    std::vector<float> first = PlayToEnd(*stream);
    EXPECT_FALSE(stream->playing);
    // Seek(0) must reproduce the first play sample for sample, and Seek takes output frames, so
    // skipping 1000 frames removes 2000 samples from the next play.
    stream->Seek(0);
    EXPECT_EQ(stream->PositionFrames(), 0u);
    EXPECT_EQ(PlayToEnd(*stream), first);
    stream->Seek(1000);
    EXPECT_EQ(PlayToEnd(*stream).size(), first.size() - 2 * 1000);
}

TEST_F(SoundStreamTest, AStreamLongerThanTheRingIsDecodedAsItPlays) {
    // Five full rings plus 123 frames force Refill to reuse the ring several times, and at equal
    // rates every frame must arrive, giving 2 × frames samples.
    const sf_count_t frames = 5 * SoundStream::kRingFrames + 123;
    audiotest::WriteTone(Path("long.flac"), audiotest::kFlac, 44100, 2, frames, 0.25f);
    auto stream = SoundStream::Open(Path("long.flac"), kRate);
    ASSERT_TRUE(stream);
    std::vector<float> played = PlayToEnd(*stream);
    EXPECT_EQ(played.size(), static_cast<size_t>(2 * frames));
    EXPECT_NEAR(Peak(played), 0.25f, 0.001f);
}

TEST_F(SoundStreamTest, UnreadableFilesGiveNoStreamAndDamagedOnesEndEarly) {
    std::ofstream(Path("text.ogg")) << "this is not a sound file, only text that ends in .ogg\r\n";
    std::ofstream(Path("empty.wav"));
    // A missing file, text with a sound extension and an empty file all make Open return an empty
    // result.
    EXPECT_FALSE(SoundStream::Open(Path("missing.wav"), kRate));
    EXPECT_FALSE(SoundStream::Open(Path("text.ogg"), kRate));
    EXPECT_FALSE(SoundStream::Open(Path("empty.wav"), kRate));

    audiotest::WriteTone(Path("silent.wav"), audiotest::kWav, 44100, 2, 0, 0.5f);
    auto silent = SoundStream::Open(Path("silent.wav"), kRate);
    ASSERT_TRUE(silent);
    // A valid WAV with no frames still opens; its length is 0 and it ends at once.
    EXPECT_EQ(silent->LengthFrames(), 0u);
    EXPECT_TRUE(PlayToEnd(*silent).empty());

    audiotest::WriteTone(Path("whole.mp3"), audiotest::kMp3, 44100, 2, 44100, 0.5f);
    std::ifstream whole(Path("whole.mp3"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(whole), {}};
    // Keeps only the first half of the encoded bytes.
    std::ofstream(Path("cut.mp3"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // A cut MP3 opens with the length its header promises and plays the part that is there.
    auto cut = SoundStream::Open(Path("cut.mp3"), kRate);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->LengthFrames(), 44100u);
    std::vector<float> played = PlayToEnd(*cut);
    // Roughly half of the 44100 promised frames play before decoding stops, and the bounds leave a
    // wide margin around that.
    EXPECT_GT(played.size() / 2, 10000u);
    EXPECT_LT(played.size() / 2, 30000u);
    EXPECT_NEAR(Peak(played, played.size() / 10, played.size() * 9 / 10), 0.5f, 0.05f);
}

} // namespace
