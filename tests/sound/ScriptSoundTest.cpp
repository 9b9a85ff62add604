/*
 * Drives the script sound calls through a Lua host bound to a TMainForm, choosing the SDL audio
 * driver through environment variables. Each test runs in its own temporary folder, writes tone
 * files with the audiotest helpers, runs script text and reads the results back as Lua globals.
 * Audible results are checked by playing into the SDL disk driver and scanning the written levels
 * for sound segments. Failures are checked in the text appended to Log.txt.
 */
#include "../platform/AudioTestFiles.h"
#include "../scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "foundation/BrimLogEngine.h"
#include "foundation/TextConversions.h"
#include "platform/sound/Bass.h"
#include "scripting/LuaLib.h"
#include "scripting/MyLua.h"
#include "shell/MainForm.h"

namespace fs = std::filesystem;

namespace {

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A main form whose methods are the scripts' globals, run in a fresh current folder holding "data\sounds".
class ScriptSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestLogFolder();
        LogEngine->DefaultLogFile = LogEngine->FindLogFile("Log.txt");
        // The folder name holds the process id and the test name, so runs and tests do not share a
        // folder. Removing it first clears whatever an earlier run left behind.
        root = fs::temp_directory_path() / ("brim-sound-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data" / "sounds");
        earlier = fs::current_path();
        // LoadSound searches the current folder before data/sounds, so the tests run inside root.
        fs::current_path(root);
        ScriptRuntimeFileName = "liblua5.1.so.0";
        ASSERT_GT(BindScriptRuntime(""), 0) << ScriptRuntimeLoadError();
        form.ScriptHost = std::make_unique<TMyLua>(false);
        form.ScriptHost->PublishObjectMethods(form);
    }
    void TearDown() override {
        // The script host goes before BASS_Free. The current folder is restored before root is
        // removed, so the next test does not start in a deleted folder.
        form.ScriptHost.reset();
        platform::BASS_Free();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        fs::current_path(earlier);
        fs::remove_all(root);
    }

    void Run(const std::string& text) {
        lua_State* L = form.ScriptHost->State();
        ASSERT_EQ(form.ScriptHost->RunText(text), 0) << lua_tostring(L, -1);
    }
    double Number(const char* global) {
        lua_State* L = form.ScriptHost->State();
        // lua_getglobal pushes the value and lua_pop removes it again, keeping the stack balanced
        // across calls. A missing global reads as 0.
        lua_getglobal(L, global);
        double value = LuaApi.lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    bool Boolean(const char* global) {
        lua_State* L = form.ScriptHost->State();
        lua_getglobal(L, global);
        bool value = LuaApi.lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }
    // A test notes the log size before acting and reads only the text appended after it, so older
    // entries cannot satisfy a check.
    size_t LogSize() const { return ReadText(TestLogFolder() / "Log.txt").size(); }
    std::string LogSince(size_t offset) const { return ReadText(TestLogFolder() / "Log.txt").substr(offset); }

    void Tone(const std::string& path, double seconds, float amplitude = 0.5f, int rate = 44100) {
        // Writes a mono WAV tone of llround(seconds × rate) frames. For example, 0.25 s at 44100
        // Hz gives 11025 frames.
        audiotest::WriteTone((root / path).string(), audiotest::kWav, rate, 1, std::llround(seconds * rate),
                             amplitude);
    }
    void OpenOutput(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        ::setenv("SDL_DISKAUDIOFILE", (root / "output.raw").c_str(), 1);
        Run("opened = InitSound()");
        ASSERT_TRUE(Boolean("opened"));
    }
    std::vector<float> CloseAndReadOutput() {
        platform::BASS_Free();
        return audiotest::ReadOutputLevels((root / "output.raw").string());
    }

    TMainForm form;
    fs::path root;
    fs::path earlier;
};

TEST_F(ScriptSoundTest, InitSoundWithoutADeviceLogsTheErrorAndEveryCallIsHarmless) {
    Tone("tone.wav", 0.1);
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    size_t offset = LogSize();
    Run("opened = InitSound()\n"
        "h, d = LoadSound('tone.wav')\n"
        "PlaySound(h, 100) SetVolumeSound(h, 50) StopSound(h) FreeSounds(h .. ';0;1')\n"
        "PlaySound(1, 100) StopSound(1)");
    // With the unknown driver, InitSound returns false and LoadSound gives handle 0 and duration
    // 0. The play, volume, stop and free calls still run without a script error.
    EXPECT_FALSE(Boolean("opened"));
    EXPECT_EQ(Number("h"), 0);
    EXPECT_EQ(Number("d"), 0);
    EXPECT_NE(LogSince(offset).find("Bass_Init not bass init"), std::string::npos) << LogSince(offset);
}

TEST_F(ScriptSoundTest, InitSoundOpensTheOutputAndLogsTheHint) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    size_t offset = LogSize();
    Run("opened = InitSound()");
    EXPECT_TRUE(Boolean("opened"));
    std::string log = LogSince(offset);
    // The log names Bass_Init on success too, but without the failure text the previous test looks
    // for.
    EXPECT_NE(log.find("Bass_Init"), std::string::npos) << log;
    EXPECT_EQ(log.find("not bass init"), std::string::npos) << log;
}

TEST_F(ScriptSoundTest, LoadSoundLooksInTheCurrentFolderThenInTheSoundsFolder) {
    OpenOutput("dummy");
    // both.wav lies in the current folder at 0.25 s and in data/sounds at 1 s, so a d1 of 250
    // shows that the current folder wins.
    Tone("both.wav", 0.25);
    Tone("data/sounds/both.wav", 1.0);
    // The file is stored as Music.WAV but loaded as music.wav, so the lookup ignores case. 1.5 s
    // at 22050 Hz gives 1500 ms.
    Tone("data/sounds/Music.WAV", 1.5, 0.5f, 22050);
    Run("h1, d1 = LoadSound('both.wav')\n"
        "h2, d2 = LoadSound('music.wav')\n"
        "h3, d3 = LoadSound('nowhere.wav')\n"
        "h4, d4 = LoadSound('')\n"
        "h5, d5 = LoadSound('data\\\\sounds\\\\both.wav')");
    EXPECT_NE(Number("h1"), 0);
    EXPECT_EQ(Number("d1"), 250);
    EXPECT_NE(Number("h2"), 0);
    EXPECT_NE(Number("h2"), Number("h1"));
    EXPECT_EQ(Number("d2"), 1500);
    EXPECT_EQ(Number("h3"), 0);
    EXPECT_EQ(Number("d3"), 0);
    EXPECT_EQ(Number("h4"), 0);
    EXPECT_EQ(Number("d4"), 0);
    // Lua receives data\sounds\both.wav with single backslashes, and 1000 ms shows that it reached
    // the 1 s file.
    EXPECT_EQ(Number("d5"), 1000);
}

TEST_F(ScriptSoundTest, LoadSoundGivesTheDurationOfEachFormatInMilliseconds) {
    OpenOutput("dummy");
    struct Case {
        const char* name;
        int format;
        int rate;
        sf_count_t frames;
        double milliseconds;
    };
    // 5513 frames at 22050 Hz last 250.02 ms, and 20 frames at 32000 Hz last 0.625 ms. Expecting
    // 250 and 1 shows that durations are rounded to the nearest millisecond.
    const Case cases[] = {
        {"a.wav", audiotest::kWav, 44100, 44100, 1000},   {"b.flac", audiotest::kFlac, 22050, 5513, 250},
        {"c.ogg", audiotest::kVorbis, 44100, 30870, 700}, {"d.ogg", audiotest::kOpus, 48000, 6000, 125},
        {"e.mp3", audiotest::kMp3, 44100, 66150, 1500},   {"f.mp3", audiotest::kMp3, 32000, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audiotest::WriteTone((root / "data" / "sounds" / c.name).string(), c.format, c.rate, 2, c.frames,
                             0.5f);
        Run(std::string("h, d = LoadSound('") + c.name + "')");
        EXPECT_NE(Number("h"), 0);
        EXPECT_EQ(Number("d"), c.milliseconds);
    }
}

TEST_F(ScriptSoundTest, AFileThatIsNoSoundGivesHandleZero) {
    OpenOutput("dummy");
    // Text in a .ogg file and an empty .wav file both fail to load. PlaySound and StopSound on
    // their handle 0 must not raise a script error.
    std::ofstream(root / "data" / "sounds" / "text.ogg") << "not a sound";
    std::ofstream(root / "data" / "sounds" / "empty.wav");
    Run("h1, d1 = LoadSound('text.ogg')\n"
        "h2, d2 = LoadSound('empty.wav')\n"
        "PlaySound(h1, 100) StopSound(h2)");
    EXPECT_EQ(Number("h1"), 0);
    EXPECT_EQ(Number("d1"), 0);
    EXPECT_EQ(Number("h2"), 0);
    EXPECT_EQ(Number("d2"), 0);
}

TEST_F(ScriptSoundTest, FreeSoundsFreesEachListedHandle) {
    OpenOutput("dummy");
    Tone("tone.wav", 0.1);
    Run("a = LoadSound('tone.wav') b = LoadSound('tone.wav') c = LoadSound('tone.wav')");
    auto handle = [&](const char* name) { return static_cast<platform::HSTREAM>(Number(name)); };
    auto loaded = [&](const char* name) { return platform::BASS_ChannelGetLength(handle(name), 0) != 0; };
    Run("FreeSounds('')");
    EXPECT_TRUE(loaded("a") && loaded("b") && loaded("c"));
    // Without the final ";", and as a number above 2^32 whose low 32 bits are the handle.
    Run("FreeSounds(tostring(a + 4294967296))");
    EXPECT_FALSE(loaded("a"));
    EXPECT_TRUE(loaded("b"));
    // A $ prefix marks the hexadecimal form of b, and the trailing ";" adds no item.
    Run("FreeSounds(string.format('$%X;%d;', b, c))");
    EXPECT_FALSE(loaded("b"));
    EXPECT_FALSE(loaded("c"));
}

TEST_F(ScriptSoundTest, FreeSoundsStopsAtAnItemThatIsNoInteger) {
    OpenOutput("dummy");
    Tone("tone.wav", 0.1);
    Run("a = LoadSound('tone.wav') b = LoadSound('tone.wav') c = LoadSound('tone.wav')");
    auto loaded = [&](const char* name) {
        return platform::BASS_ChannelGetLength(static_cast<platform::HSTREAM>(Number(name)), 0) != 0;
    };
    // Each list frees a, then meets an item that is no whole number. These are letters, an empty
    // item, a space, a fraction, a trailing space and a value above 2^64.
    for (const char* list : {"a .. ';q1;' .. b", "a .. ';;' .. b", "a .. '; ;' .. b", "a .. ';1.5;' .. b",
                             "a .. ';7 ;' .. b", "a .. ';99999999999999999999;' .. b"}) {
        SCOPED_TRACE(list);
        Run("a = LoadSound('tone.wav') b = LoadSound('tone.wav')");
        try {
            // The conversion error is expected to leave this call as EConvertError. Items before
            // it are freed and items after it are kept.
            RaiseEngineError([&] { form.ScriptHost->RunText(std::string("FreeSounds(") + list + ")"); });
            ADD_FAILURE() << "no conversion error";
        } catch (const EConvertError& error) {
            EXPECT_NE(std::string(error.what()).find("is not a valid integer value"), std::string::npos);
        }
        EXPECT_FALSE(loaded("a"));
        EXPECT_TRUE(loaded("b"));
    }
    // c is never listed, so it survives every failed call.
    EXPECT_TRUE(loaded("c"));
}

TEST_F(ScriptSoundTest, PlaySoundReachesTheOutputAndSetVolumeSoundHalvesIt) {
    OpenOutput("disk");
    Tone("data/sounds/tone.wav", 0.6);
    Run("h = LoadSound('tone.wav') PlaySound(h, 100)");
    Sleep(250);
    Run("SetVolumeSound(h + 4294967296, 50)");
    Sleep(600);
    std::vector<float> levels = CloseAndReadOutput();
    auto segments = audiotest::FindSegments(levels);
    ASSERT_EQ(segments.size(), 1u);
    // 0.6 s at 44100 Hz is 26460 frames, with 64 frames of slack allowed at the segment edges.
    EXPECT_NEAR(static_cast<double>(segments[0].Length()), 26460.0, 64.0);
    // Volume 100 keeps the tone's 0.5 amplitude at the start, and volume 50 halves it to 0.25 by
    // the end.
    EXPECT_NEAR(audiotest::PeakBetween(levels, segments[0].start, segments[0].start + 2000), 0.5f, 0.001f);
    EXPECT_NEAR(audiotest::PeakBetween(levels, segments[0].end - 2000, segments[0].end), 0.25f, 0.001f);
}

TEST_F(ScriptSoundTest, StopSoundSilencesAndPlaySoundStartsOver) {
    OpenOutput("disk");
    Tone("tone.wav", 0.8);
    Run("h = LoadSound('tone.wav') PlaySound(h, 100)");
    Sleep(150);
    Run("StopSound(h)");
    Sleep(150);
    Run("PlaySound(h, 100)");
    Sleep(150);
    // Playing a sound that plays starts it again from its beginning.
    Run("PlaySound(h, 100)");
    Sleep(1000);
    // Without a volume the sound plays muted.
    Run("PlaySound(h)");
    Sleep(300);
    auto segments = audiotest::FindSegments(CloseAndReadOutput());
    ASSERT_EQ(segments.size(), 2u);
    // 0.8 s is 35280 frames. Stopping after about 150 ms leaves the first segment at least 4410
    // frames, or 0.1 s, short of the full tone.
    EXPECT_LT(segments[0].Length(), 35280u - 4410);
    EXPECT_GT(segments[1].start - segments[0].end, 2205u);
    // The play cut short by the restart and the full replay form one segment, so it exceeds one
    // tone by more than 2000 frames. The muted play adds no third segment.
    EXPECT_GT(segments[1].Length(), 35280u + 2000);
    EXPECT_NEAR(segments[1].peak, 0.5f, 0.001f);
}

} // namespace
