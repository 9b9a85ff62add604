/*
 * Tests the BASS_ functions of platform/sound against SDL's own audio drivers. An unknown driver
 * makes every call fail quietly, the dummy driver serves the handle and length checks, and the
 * disk driver records the mixed output. Each test gets its own temporary folder and writes sine
 * tones with audiotest::WriteTone. After BASS_Free, the recording is read back as segments of
 * sound whose start, length and peak are compared with frame counts at 44100 Hz. Timing rests on
 * sleeps and on waiting for the output file to grow, so the bounds allow for the device's
 * buffering.
 */
#include "platform/sound/Bass.h"

#include "AudioTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// One output frame is two 32-bit floats, left and right.
constexpr uint64_t kBytesPerFrame = 8;
// A sound starts within the device's few buffers of the call that plays it.
constexpr size_t kStartWithin = 10 * 1024;

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

using audiotest::Segment;

class BassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the folder apart from other runs and tests; remove_all
        // clears anything already under that name.
        root = fs::temp_directory_path() / ("brim-bass-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        // Freeing first stops the device before its file and folder are removed. The variables are
        // unset so that the next test chooses its own driver.
        BASS_Free();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        fs::remove_all(root);
    }
    std::string Path(const std::string& name) const { return (root / name).string(); }

    // The disk driver writes the mixed output, at real-time pace, to a file of raw stereo float frames.
    void OpenDiskOutput() {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", Path("output.raw").c_str(), 1);
        // Both variables are set before BASS_Init, which opens the device.
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    }
    size_t FramesWritten() const {
        std::error_code error;
        // Whole frames written so far: bytes divided by kBytesPerFrame.
        return static_cast<size_t>(fs::file_size(root / "output.raw", error)) / kBytesPerFrame;
    }
    // Waits until the device has written the given number of frames since `start` (a loaded machine may not
    // run the device for a while), so that a sound started at `start` has surely begun to be heard.
    void WaitForFramesSince(size_t start, size_t frames) {
        // Gives up after ten seconds, so a stalled device shows up in the later assertions instead
        // of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (FramesWritten() < start + frames && std::chrono::steady_clock::now() < deadline)
            Sleep(10);
    }
    std::vector<Segment> CloseAndReadSegments() {
        // Freeing the device ends the recording before the file is read.
        BASS_Free();
        return audiotest::FindSegments(audiotest::ReadOutputLevels(Path("output.raw")));
    }
    HSTREAM Tone(const std::string& name, double seconds, float amplitude) {
        // A mono 16-bit WAV at 44100 Hz. The frame count is seconds times 44100, rounded: 0.3 s
        // gives 13230 frames.
        audiotest::WriteTone(Path(name), audiotest::kWav, 44100, 1, std::llround(seconds * 44100), amplitude);
        return BASS_StreamCreateFile(false, Path(name).c_str(), 0, 0, 0);
    }

    fs::path root;
};

TEST_F(BassTest, WithoutAnAudioDeviceInitFailsAndEveryCallIsHarmless) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audiotest::WriteTone(Path("tone.wav"), audiotest::kWav, 44100, 1, 4410, 0.5f);
    // With no usable driver, Init fails. Each later call then returns 0 or false, including those
    // on handles 0 and 1, which were never made.
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_StreamCreateFile(false, Path("tone.wav").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ChannelGetLength(0, BASS_POS_BYTE), 0u);
    EXPECT_EQ(BASS_ChannelBytes2Seconds(0, 0), 0.0);
    EXPECT_FALSE(BASS_ChannelSetAttribute(0, BASS_ATTRIB_VOL, 1.0f));
    EXPECT_FALSE(BASS_ChannelPlay(0, true));
    EXPECT_FALSE(BASS_ChannelStop(1));
    EXPECT_FALSE(BASS_ChannelSetPosition(1, 0, BASS_POS_BYTE));
    EXPECT_FALSE(BASS_StreamFree(1));
    EXPECT_FALSE(BASS_Pause());
    EXPECT_FALSE(BASS_Start());
}

TEST_F(BassTest, StreamsReportTheirLengthAndHandlesAreNeverReused) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    // A second Init while the device is open also succeeds.
    EXPECT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    fs::create_directories(root / "Sounds");
    audiotest::WriteTone(Path("Sounds/Click.WAV"), audiotest::kWav, 22050, 1, 11025, 0.5f);
    audiotest::WriteTone(Path("music.ogg"), audiotest::kVorbis, 48000, 2, 72000, 0.5f);

    // Backslashes and a different letter case still find Sounds/Click.WAV.
    HSTREAM click = BASS_StreamCreateFile(false, (Path("sounds") + "\\click.wav").c_str(), 0, 0, 0);
    HSTREAM music = BASS_StreamCreateFile(false, Path("music.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(click, 0u);
    ASSERT_NE(music, 0u);
    EXPECT_NE(click, music);
    // The file holds 11025 frames at 22050 Hz, yet the length is 22050 frames of 8 bytes: lengths
    // are counted at the 44100 Hz output rate. Either way that is 0.5 s, and 72000 frames at 48000
    // Hz is 1.5 s.
    EXPECT_EQ(BASS_ChannelGetLength(click, BASS_POS_BYTE), 22050 * kBytesPerFrame);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(click, BASS_ChannelGetLength(click, BASS_POS_BYTE)), 0.5);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(music, BASS_ChannelGetLength(music, BASS_POS_BYTE)), 1.5);

    EXPECT_TRUE(BASS_StreamFree(click));
    // A freed handle is gone: freeing it again fails, its length is 0, and it cannot play.
    EXPECT_FALSE(BASS_StreamFree(click));
    EXPECT_EQ(BASS_ChannelGetLength(click, BASS_POS_BYTE), 0u);
    EXPECT_FALSE(BASS_ChannelPlay(click, true));
    HSTREAM again = BASS_StreamCreateFile(false, Path("sounds/click.wav").c_str(), 0, 0, 0);
    EXPECT_NE(again, 0u);
    // Opening the same file again gives a new handle, never one that was freed.
    EXPECT_NE(again, click);
    EXPECT_NE(again, music);

    EXPECT_EQ(BASS_StreamCreateFile(false, Path("missing.wav").c_str(), 0, 0, 0), 0u);
    // A nonzero fifth argument, and on the next line a nonzero third argument, each make the
    // create fail.
    EXPECT_EQ(BASS_StreamCreateFile(false, Path("music.ogg").c_str(), 0, 0, 4), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(false, Path("music.ogg").c_str(), 10, 0, 0), 0u);

    // Free followed by Init drops every stream of the old device, yet new handles keep rising past
    // all those given out before.
    BASS_Free();
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ChannelGetLength(music, BASS_POS_BYTE), 0u);
    HSTREAM afterReopen = BASS_StreamCreateFile(false, Path("music.ogg").c_str(), 0, 0, 0);
    EXPECT_GT(afterReopen, again);
}

TEST_F(BassTest, APlayedSoundReachesTheOutputWhenPlayedAndAtItsLevel) {
    OpenDiskOutput();
    HSTREAM tone = Tone("tone.wav", 0.3, 0.5f);
    ASSERT_NE(tone, 0u);
    // Lets the device write silence first, so frames written before the play call can be told
    // apart from the sound.
    Sleep(100);
    size_t framesBeforePlay = FramesWritten();
    ASSERT_TRUE(BASS_ChannelPlay(tone, true));
    Sleep(500);
    std::vector<Segment> segments = CloseAndReadSegments();
    // One segment, because the tone plays once with no gap long enough to split it.
    ASSERT_EQ(segments.size(), 1u);
    // Everything written before the call is silent; the sound starts within the device's few buffers.
    EXPECT_GE(segments[0].start, framesBeforePlay);
    EXPECT_LE(segments[0].start, framesBeforePlay + kStartWithin);
    // 0.3 s at 44100 Hz is 13230 frames. The tolerance of 64 matches the gap that FindSegments
    // joins across.
    EXPECT_NEAR(static_cast<double>(segments[0].Length()), 13230.0, 64.0);
    // The peak equals the written amplitude, since the volume was never changed.
    EXPECT_NEAR(segments[0].peak, 0.5f, 0.001f);
}

TEST_F(BassTest, StopSilencesAndSetPositionRewinds) {
    OpenDiskOutput();
    HSTREAM tone = Tone("tone.wav", 0.8, 0.5f);
    // Counted before play, so the wait is measured from the call.
    size_t framesAtPlay = FramesWritten();
    ASSERT_TRUE(BASS_ChannelPlay(tone, true));
    // Waits for the device's buffers plus 4410 frames (0.1 s), so part of the tone has surely been
    // heard before it stops.
    WaitForFramesSince(framesAtPlay, kStartWithin + 4410);
    ASSERT_TRUE(BASS_ChannelStop(tone));
    // Rewinding to byte 0, and then playing with false, starts from the rewound position; the
    // second segment is therefore the full 0.8 s.
    ASSERT_TRUE(BASS_ChannelSetPosition(tone, 0, BASS_POS_BYTE));
    Sleep(150);
    ASSERT_TRUE(BASS_ChannelPlay(tone, false));
    Sleep(1000);
    std::vector<Segment> segments = CloseAndReadSegments();
    ASSERT_EQ(segments.size(), 2u);
    // 35280 frames is the whole 0.8 s tone. A first part shorter than that less 0.1 s shows that
    // the stop really cut it off.
    EXPECT_LT(segments[0].Length(), 35280u - 4410);
    // The 150 ms wait leaves more than 2205 frames (50 ms) of silence between the two parts.
    EXPECT_GT(segments[1].start - segments[0].end, 2205u);
    EXPECT_NEAR(static_cast<double>(segments[1].Length()), 35280.0, 64.0);
}

TEST_F(BassTest, PausingTheOutputHoldsTheSoundWhereItWas) {
    OpenDiskOutput();
    HSTREAM tone = Tone("tone.wav", 0.8, 0.5f);
    size_t framesAtPlay = FramesWritten();
    ASSERT_TRUE(BASS_ChannelPlay(tone, true));
    WaitForFramesSince(framesAtPlay, kStartWithin + 4410);
    // Pausing the whole output holds the tone where it was; after Start it continues, so the two
    // parts together make one full tone.
    ASSERT_TRUE(BASS_Pause());
    Sleep(300);
    ASSERT_TRUE(BASS_Start());
    Sleep(1000);
    std::vector<Segment> segments = CloseAndReadSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_GT(segments[1].start - segments[0].end, 2205u);
    // The sum may be off by up to 128 frames, twice the 64 allowed for one segment, as each part
    // has two edges.
    EXPECT_NEAR(static_cast<double>(segments[0].Length() + segments[1].Length()), 35280.0, 128.0);
}

TEST_F(BassTest, VolumeScalesTheLevelAndTheMixIsClipped) {
    OpenDiskOutput();
    // Four tones of 0.15 s each. They are played 300 ms apart except the last two, which start
    // together and mix into one segment, giving three segments.
    HSTREAM half = Tone("half.wav", 0.15, 0.5f);
    HSTREAM loud = Tone("loud.wav", 0.15, 0.5f);
    HSTREAM first = Tone("first.wav", 0.15, 0.8f);
    HSTREAM second = Tone("second.wav", 0.15, 0.8f);
    ASSERT_TRUE(BASS_ChannelSetAttribute(half, BASS_ATTRIB_VOL, 0.5f));
    ASSERT_TRUE(BASS_ChannelSetAttribute(loud, BASS_ATTRIB_VOL, 1.5f));
    ASSERT_TRUE(BASS_ChannelPlay(half, true));
    Sleep(300);
    ASSERT_TRUE(BASS_ChannelPlay(loud, true));
    Sleep(300);
    ASSERT_TRUE(BASS_ChannelPlay(first, true));
    ASSERT_TRUE(BASS_ChannelPlay(second, true));
    Sleep(300);
    std::vector<Segment> segments = CloseAndReadSegments();
    ASSERT_EQ(segments.size(), 3u);
    // Volume 0.5 on amplitude 0.5 gives 0.25, and volume 1.5 gives 0.75. The two 0.8 tones sum to
    // 1.6, which the mix clips to exactly 1.0.
    EXPECT_NEAR(segments[0].peak, 0.25f, 0.001f);
    EXPECT_NEAR(segments[1].peak, 0.75f, 0.001f);
    EXPECT_EQ(segments[2].peak, 1.0f);
}

} // namespace
