// Whole runs of the real program, side by side in one run of this benchmark:
// - frames per second of a 1024 × 768 game (one rotated sprite a frame, then 10,000) headless on SDL's
//   offscreen driver, and the same game in a real window on an X server of its own (Xvfb, when installed);
//   held to headless_over_windowed >= 0.8;
// - the same scene in LÖVE headless, when the `love` program is installed (a peer framework measured for
//   comparison only; nothing of brim needs it): brim_over_love > 1 for the empty frame;
// - start-up: the demo game started headless, its first frame drawn and the run ended (median of 5 runs);
// - memory: the peak resident size of the demo replayed headless for 300 and for 3,000 frames, which must
//   stay flat.
// Each game measures itself: its script counts the frames after the first 20 and the game time they took.
// The 10,000-sprite frame against a raw OpenGL program is bench_FrameCost's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/gpu/Image.h"

// The process's environment: Run copies it into each child's environment, and TXServer passes it
// whole to Xvfb.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The number of frames each empty-scene run draws. Both scripts count only the frames after the
// 20th, so 280 of these 300 make up the rate.
constexpr int Frames = 300;
// Fewer frames for the slow 10,000-sprite runs: 40 of these 60 are counted after the 20th.
constexpr int SpriteFrames = 60;

// What Run measures of a child: the wall time from spawning it to reaping it, and ru_maxrss from
// wait4, which Linux gives in kilobytes.
struct TRun {
    double Seconds = 0;
    long PeakKilobytes = 0;
};

// Runs the program with the environment's variables replaced or added as given; throws unless it exits with
// 0.
TRun Run(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& variables) {
    // Keeps each inherited entry whose name (the text before its first '=') is not among the given
    // variables, so a given value replaces the old one rather than sitting beside it. For example,
    // DISPLAY=:0 is dropped when variables hold DISPLAY.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (!variables.contains(text.substr(0, text.find('=')))) environment.push_back(text);
    }
    for (const auto& [name, value] : variables)
        environment.push_back(name + "=" + value);
    // argv and envp point into the strings of arguments and environment, which stay alive until
    // the spawn call below.
    std::vector<char*> argv, envp;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's standard error goes to /dev/null; its standard output is inherited.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so Seconds covers process creation and everything up to
    // the child being reaped.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // posix_spawnp searches PATH for argv[0], so it takes both the absolute path of brim and a
    // bare name such as love.
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // Blocks until the child ends and fills usage with its peak resident size.
    wait4(child, &status, 0, &usage);
    TRun run{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
             usage.ru_maxrss};
    // A non-zero exit or a death by signal throws here, after the figures are taken, so a failed
    // run is never reported.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(arguments[0] + " failed");
    return run;
}

// A missing or empty result file throws. Since the callers delete the file before each run, this
// catches a game that never wrote its rate.
double ReadNumber(const fs::path& file) {
    std::ifstream in(file);
    double value = 0;
    if (!(in >> value)) throw std::runtime_error("no result in " + file.string());
    return value;
}

// command -v exits with 0 only when the shell finds the program, on PATH or as a builtin.
bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// brim is looked for beside this benchmark's own executable, found through the /proc/self/exe
// link.
fs::path BrimProgram() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "brim";
}

// The scene as a brim game: a 64 × 64 picture drawn rotated, `sprites` times a frame, half transparent.
fs::path BrimGame(const fs::path& root, int sprites) {
    // One folder per sprite count under root, so the 1-sprite and 10,000-sprite games sit side by
    // side.
    const fs::path game = root / ("brim-" + std::to_string(sprites));
    fs::create_directories(game / "data" / "Textures");
    platform::RgbaImage atlas{64, 64, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            atlas.pixels.insert(atlas.pixels.end(), {uint8_t(x * 4), uint8_t(y * 4), 128, 255});
    // The same gradient that LÖVE's mapPixel builds in memory: red rises with x, green with y, and
    // blue is 128.
    platform::SavePng(atlas, (game / "data" / "Textures" / "atlas.png").string());
    // A_Init sets 1024 × 768 and loads the atlas. A_Update keeps the game time of the 20th update
    // and of the latest one. G_EndGame writes (frames − 20) × 1000 / (last − first): for example,
    // 280 frames over 2,000 ms give 140.000. math.max keeps the divisor at no less than 1.
    // Positions mod 960 and 704 keep the 64 × 64 picture inside 1024 × 768.
    std::ofstream(game / "data" / "AllLua.lua") << R"(-- START Textures.lua
Textures = {
{name="bar.png";Texture="atlas";PosX=0;PosY=0;Width=64;Height=64;Rotate=False;Compress=False;};
}
-- END Textures.lua
sprites = )" << sprites << R"(
frames, first, last = 0, 0, 0
function A_Init()
  CreateAppDataFolder("BenchBars")
  SetSystemResolution(1024, 768, 1024, 768)
  LoadTextures("atlas")
end
function A_Update(gameTime)
  frames = frames + 1
  if frames == 20 then first = gameTime end
  last = gameTime
  for i = 0, sprites - 1 do
    DrawPicture("src", "bar.png", "x", i * 37 % 960, "y", i * 53 % 704, "alpha", 128,
                "angle", ((i + frames) % 360 + 0.5) * math.pi / 180)
  end
end
function A_Loading() end
function A_MouseMove() end
function A_MouseDown() end
function A_MouseUp() end
function A_MouseWhell() end
function A_KeyDown() end
function A_ChangeResolution() end
function A_WOptions_OK_MouseUp_fromCode() end
function G_Pause() end
function G_RePause() end
function G_EndGame()
  DataToFile("fps.txt", string.format("%.3f", (frames - 20) * 1000 / math.max(last - first, 1)))
end
)";
    return game;
}

// The same scene as a LÖVE game.
fs::path LoveGame(const fs::path& root, int sprites, int frames) {
    const fs::path game = root / ("love-" + std::to_string(sprites));
    fs::create_directories(game);
    // vsync 0 keeps LÖVE's rate from being held to a refresh rate, and the audio, sound, joystick
    // and physics modules are switched off.
    std::ofstream(game / "conf.lua") << R"(function love.conf(t)
  t.window.width, t.window.height, t.window.vsync = 1024, 768, 0
  t.modules.audio, t.modules.sound, t.modules.joystick, t.modules.physics = false, false, false, false
end
)";
    // LÖVE has no frame-count option, so the limit and the output path are written into main.lua,
    // and love.draw quits itself at the limit. Its rate is (frames − 20) divided by the seconds
    // since the 20th frame. Origin 32, 32 turns the picture about its centre, and the +32 puts its
    // unrotated top-left corner at i·37 mod 960, i·53 mod 704.
    std::ofstream(game / "main.lua") << "sprites, limit, out = " << sprites << ", " << frames << ", \""
                                     << (game / "fps.txt").string() << "\"\n"
                                     << R"(frames, first = 0, 0
function love.load()
  local data = love.image.newImageData(64, 64)
  data:mapPixel(function(x, y) return x / 64, y / 64, 0.5, 1 end)
  bar = love.graphics.newImage(data)
end
function love.draw()
  frames = frames + 1
  if frames == 20 then first = love.timer.getTime() end
  love.graphics.setColor(1, 1, 1, 0.5)
  for i = 0, sprites - 1 do
    love.graphics.draw(bar, i * 37 % 960 + 32, i * 53 % 704 + 32, ((i + frames) % 360 + 0.5) * math.pi / 180,
                       1, 1, 32, 32)
  end
  if frames == limit then
    local f = io.open(out, "w")
    f:write(string.format("%.3f", (frames - 20) / (love.timer.getTime() - first)))
    f:close()
    love.event.quit()
  end
end
)";
    return game;
}

// An X server of its own for the windowed runs, on the first free display number, which it tells through a
// pipe.
class TXServer {
public:
    // Xvfb gets the pipe's write end as descriptor 3 and, told -displayfd 3, writes the display
    // number it picked there. The parent closes its own write end before reading, so the read ends
    // with no number if Xvfb exits without writing.
    TXServer() {
        int ends[2];
        if (pipe(ends) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp", nullptr};
        const int failed =
            posix_spawnp(&Server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        FILE* told = fdopen(ends[0], "r");
        int number = -1;
        const bool read = told && std::fscanf(told, "%d", &number) == 1;
        if (told) std::fclose(told);
        if (failed != 0 || !read) throw std::runtime_error("Xvfb did not start");
        // For example, number 99 gives the DISPLAY value ":99".
        Display = ":" + std::to_string(number);
    }
    // Stops the server and reaps it, so no Xvfb process outlives the benchmark that made it.
    ~TXServer() {
        kill(Server, SIGTERM);
        waitpid(Server, nullptr, 0);
    }
    // Copying is deleted, since a copy would signal and wait for the same server twice.
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;
    std::string Display;

private:
    pid_t Server = 0;
};

// The old result file is removed first so that ReadNumber only sees a figure written by this run.
// Without --headless, the game gets the DISPLAY given in variables.
double BrimFps(const fs::path& game, int frames, const std::map<std::string, std::string>& variables,
               bool headless) {
    std::vector<std::string> arguments{BrimProgram().string(), "--game", game.string(), "--frames",
                                       std::to_string(frames)};
    if (headless) arguments.push_back("--headless");
    fs::remove(game / "fps.txt");
    Run(arguments, variables);
    return ReadNumber(game / "fps.txt");
}

double LoveFps(const fs::path& game) {
    fs::remove(game / "fps.txt");
    // LÖVE runs on SDL's offscreen video driver and a dummy audio driver, the same SDL setting as
    // brim's headless runs.
    Run({"love", game.string()}, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    return ReadNumber(game / "fps.txt");
}

void BM_HeadlessAgainstWindowedAndPeer(benchmark::State& state) {
    // The folder is named after the process id, so two runs of this benchmark at once do not share
    // games or result files.
    const fs::path root = fs::temp_directory_path() / ("brim-bench-headless-" + std::to_string(::getpid()));
    fs::create_directories(root);
    const std::map<std::string, std::string> quiet{{"APPDATA", (root / "appdata").string()},
                                                   {"SDL_AUDIODRIVER", "dummy"}};
    // empty draws one sprite a frame, crowd draws 10,000.
    const fs::path empty = BrimGame(root, 1), crowd = BrimGame(root, 10000);
    const bool love = Installed("love"), xvfb = Installed("Xvfb");
    // The X server starts only when Xvfb is on PATH, and lives until the function returns, across
    // every windowed run.
    std::optional<TXServer> x;
    if (xvfb) x.emplace();
    std::map<std::string, std::string> windowed = quiet;
    if (x) windowed["DISPLAY"] = x->Display;
    for (auto _ : state) {
        const double headless = BrimFps(empty, Frames, quiet, true);
        state.counters["brim_headless_fps"] = headless;
        // Frames per second times the 10,000 sprites of each frame gives sprites per second: for
        // example, 12.5 fps makes 125,000.
        state.counters["brim_headless_sprites_per_s"] = BrimFps(crowd, SpriteFrames, quiet, true) * 10000;
        if (x) {
            const double shown = BrimFps(empty, Frames, windowed, false);
            state.counters["brim_windowed_fps"] = shown;
            // The headless rate divided by the windowed one, above 1 when the headless run is
            // faster.
            state.counters["headless_over_windowed"] = headless / shown;
            state.counters["brim_windowed_sprites_per_s"] =
                BrimFps(crowd, SpriteFrames, windowed, false) * 10000;
        }
        if (love) {
            // The LÖVE games are rewritten on each iteration with the same frame counts that
            // brim's runs are given.
            const double peer = LoveFps(LoveGame(root, 1, Frames));
            state.counters["love_headless_fps"] = peer;
            state.counters["brim_over_love"] = headless / peer;
            state.counters["love_headless_sprites_per_s"] =
                LoveFps(LoveGame(root, 10000, SpriteFrames)) * 10000;
        }
    }
    // remove_all with an error code does not throw, so a leftover file cannot make the cleanup
    // fail the benchmark.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
BENCHMARK(BM_HeadlessAgainstWindowedAndPeer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

fs::path DemoCopy(const fs::path& root) {
    const fs::path demo = root / "demo";
    // BRIM_SOURCE_DIR is a macro naming the source tree, and only its demo's data and Splash
    // folders are copied.
    fs::copy(fs::path(BRIM_SOURCE_DIR) / "demo" / "data", demo / "data", fs::copy_options::recursive);
    fs::copy(fs::path(BRIM_SOURCE_DIR) / "demo" / "Splash", demo / "Splash", fs::copy_options::recursive);
    return demo;
}

void BM_DemoStartUp(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("brim-bench-start-" + std::to_string(::getpid()));
    const fs::path demo = DemoCopy(root);
    const std::map<std::string, std::string> quiet{{"APPDATA", (root / "appdata").string()}};
    const std::vector<std::string> arguments{BrimProgram().string(), "--game",   demo.string(),
                                             "--headless",           "--frames", "1"};
    // A first, untimed run, so the timed runs start after the game's files have been read once.
    Run(arguments, quiet);
    for (auto _ : state) {
        std::vector<double> seconds;
        for (int i = 0; i < 5; ++i)
            seconds.push_back(Run(arguments, quiet).Seconds);
        // With five sorted times, seconds[2] is the median: 0.31, 0.29, 0.40, 0.30 and 0.33 sort
        // to 0.29, 0.30, 0.31, 0.33, 0.40 and give 310 ms.
        std::sort(seconds.begin(), seconds.end());
        state.counters["first_frame_and_exit_ms"] = seconds[2] * 1e3;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
BENCHMARK(BM_DemoStartUp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_DemoReplayMemory(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("brim-bench-memory-" + std::to_string(::getpid()));
    const fs::path demo = DemoCopy(root);
    // Past the title into the player list, a name typed, the menu and a game, as the demo's test plays it.
    std::ofstream(root / "play.txt") << "5 down 400 300\n5 up 400 300\n10 move 400 264\n11 down 400 264\n"
                                        "11 up 400 264\n13 text \"Tester\"\n15 key 13\n18 move 400 234\n"
                                        "19 down 400 234\n19 up 400 234\n22 move 200 400\n30 move 500 400\n"
                                        "35 key 37\n36 key 39\n";
    const std::map<std::string, std::string> quiet{{"APPDATA", (root / "appdata").string()}};
    // Both runs get the same options and the same input file and differ only in --frames. The
    // figure taken is the child's ru_maxrss.
    auto peak = [&](int frames) {
        return Run({BrimProgram().string(), "--game", demo.string(), "--headless", "--fixed-step", "20",
                    "--frames", std::to_string(frames), "--input", (root / "play.txt").string()},
                   quiet)
            .PeakKilobytes;
    };
    for (auto _ : state) {
        const long short_ = peak(300), long_ = peak(3000);
        // Kilobytes divided by 1024 give MB: for example, 153,600 KB is 150 MB. Flat memory shows
        // as two near-equal figures.
        state.counters["peak_mb_300_frames"] = double(short_) / 1024;
        state.counters["peak_mb_3000_frames"] = double(long_) / 1024;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
BENCHMARK(BM_DemoReplayMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
