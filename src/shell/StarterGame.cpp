/*
 * Writes a starter game into a new or empty folder: the Lua script with its Textures section, a
 * title file, a generated WAV sound and a generated PNG atlas. The picture and sound are computed
 * here, not read from disk. WriteStarterGame checks the folder and makes the data folders. It
 * writes the text and sound files through ReplaceFileAtomically and the atlas last, turning every
 * failure into EStarterGameError.
 */
#include "shell/StarterGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "platform/files/FileSystem.h"
#include "platform/gpu/Image.h"

namespace {

// Its Textures section places ball.png at 0,0, 64 x 64, in the atlas "sprites", which matches the
// sprites.png written from BallAtlas.
const char* const StarterScript =
    R"LUA(-- A starter game for brim: click the bouncing ball before it gets away. The script reference is
-- docs/scripting.md of brim's source; each function below is a callback the engine calls.

WIDTH, HEIGHT = 640, 480
ball = {x = 100, y = 100, dx = 0.25, dy = 0.18, size = 64}
score, best, lastTime = 0, 0, 0
sound = 0

-- The best score is kept in the player's profile (the save folder), so it survives the run.
function LoadBest()
  for key, value in string.gmatch(GetProfileFromCode(), "([^!]*)!([^!]*)!") do
    if key == "Best" then best = tonumber(value) or 0 end
  end
end

-- Once, before the first frame: the save folder and title, the window, the pictures and the sound.
function A_Init(gameTime, a, b, c, params, shortName, clock)
  CreateAppDataFolder("StarterGame", "Starter game")
  -- The game's size, then the window's: with two numbers the window would be 1024 x 768.
  SetSystemResolution(WIDTH, HEIGHT, WIDTH, HEIGHT)
  LoadTextures("sprites", false)
  if InitSound() then sound = LoadSound("pop.wav") end
  LoadBest()
  lastTime = gameTime
end

-- Every frame: move the ball and draw the whole frame.
function A_Update(gameTime, clock)
  local step = gameTime - lastTime
  lastTime = gameTime
  ball.x = ball.x + ball.dx * step
  ball.y = ball.y + ball.dy * step
  if ball.x < 0 or ball.x > WIDTH - ball.size then ball.dx = -ball.dx end
  if ball.y < 0 or ball.y > HEIGHT - ball.size then ball.dy = -ball.dy end
  DrawLine(0, 0, WIDTH, HEIGHT, 0x203060, 255, true)
  DrawPicture("src", "ball.png", "x", ball.x, "y", ball.y)
  DrawText("Score " .. score .. "   Best " .. best, 10, 10, 0xFFFFFF, 255)
end

-- Every frame of a LoadTextures(..., true) with progress: percent from 0 to 100.
function A_Loading(gameTime, percent)
  DrawLine(0, HEIGHT / 2, WIDTH * percent / 100, HEIGHT / 2 + 8, 0xFFFFFF, 255, true)
end

-- The pointer moved: from (lastX, lastY) to (x, y), in game coordinates.
function A_MouseMove(lastX, lastY, x, y) end

-- The left button went down: a hit on the ball scores, plays the sound and keeps the best score.
function A_MouseDown(x, y)
  if InsideRect(x, y, ball.x, ball.y, ball.size, ball.size) then
    score = score + 1
    ball.dx, ball.dy = ball.dx * 1.1, ball.dy * 1.1
    if sound ~= 0 then PlaySound(sound, 80) end
    if score > best then
      best = score
      SetProfileParam("Best=" .. best)
    end
  end
end

-- The left button went up.
function A_MouseUp(x, y) end

-- The wheel turned: the high 16 bits of the word are 120 per notch, positive away from the player.
function A_MouseWhell(word) end

-- A key (key code, character 0) or a typed character (key 0, character code). Escape ends the game.
function A_KeyDown(key, char)
  if key == 27 then QuitGame() end
end

-- Alt+Enter: switch between the window and full screen.
function A_WOptions_OK_MouseUp_fromCode()
  AppChangeWindowMode()
end

-- The window mode or the device changed: the new back-buffer size.
function A_ChangeResolution(width, height, changed) end

-- The window lost the focus: the engine stops frames and sound until G_RePause.
function G_Pause() end

-- The window has the focus again, after a pause of that many milliseconds.
function G_RePause(pauseLength) end

-- The window was closed (not after QuitGame).
function G_EndGame() end

-- START Textures.lua
Textures = {
{name="ball.png";Texture="sprites";PosX=0;PosY=0;Width=64;Height=64;Rotate=False;Compress=False;};
}
-- END Textures.lua
)LUA";

// Written to data/Game title.txt.
const char* const StarterTitle = "<Game><GameTitle>Starter game</GameTitle></Game>\n";

// The atlas: a 64 x 64 orange ball with a soft edge on a transparent ground.
platform::RgbaImage BallAtlas() {
    platform::RgbaImage image;
    image.width = image.height = 64;
    image.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The ball's centre is 31.5, between pixel indices 31 and 32.
            const double distance = std::hypot(x - 31.5, y - 31.5);
            // Alpha falls linearly across the last pixel: distance 31.0 gives a cover of 0.5 and
            // alpha 127; 30.5 or less is opaque.
            const double cover = std::clamp(31.5 - distance, 0.0, 1.0);
            // Shading darkens away from a highlight at (22, 22): at (31, 31) light is about 0.80,
            // giving the colour 204, 112, 32.
            const double light = 1.0 - std::hypot(x - 22.0, y - 22.0) / 64.0;
            // Four bytes per pixel in red, green, blue, alpha order, row by row.
            uint8_t* pixel = &image.pixels[size_t(y * 64 + x) * 4];
            pixel[0] = uint8_t(255 * light);
            pixel[1] = uint8_t(140 * light);
            pixel[2] = uint8_t(40 * light);
            pixel[3] = uint8_t(255 * cover);
        }
    return image;
}

// Appends the value low byte first, size bytes.
void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

// The sound: a short falling tone, 16-bit mono PCM at 22050 Hz.
std::string PopSound() {
    // 22050 / 8 truncates to 2756 samples, about an eighth of a second.
    constexpr uint32_t Rate = 22050, Samples = Rate / 8;
    std::string data;
    for (uint32_t i = 0; i < Samples; ++i) {
        const double t = double(i) / Rate;
        const double fade = 1.0 - double(i) / Samples;
        // The phase (880 - 2000t)t gives a frequency of 880 - 4000t, falling from 880 Hz to about
        // 380 Hz, with a linear fade and a peak of 0.6.
        const double sample = std::sin(2 * std::numbers::pi * (880 - 2000 * t) * t) * fade * 0.6;
        // Two's complement, cut to the 16 bits that are written.
        PutLittleEndian(data, uint32_t(int16_t(sample * 32767)) & 0xFFFF, 2);
    }
    std::string wav = "RIFF";
    // 36 covers "WAVE" (4), the fmt chunk (24) and the data header (8); 2756 samples make 5512
    // data bytes, so the size is 5548.
    PutLittleEndian(wav, uint32_t(36 + data.size()), 4);
    wav += "WAVEfmt ";
    // The fmt chunk is 16 bytes: PCM format 1, one channel, the rate, byte rate 44100, block align
    // 2, 16 bits per sample.
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2);
    PutLittleEndian(wav, 1, 2);
    PutLittleEndian(wav, Rate, 4);
    PutLittleEndian(wav, Rate * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    wav += "data";
    PutLittleEndian(wav, uint32_t(data.size()), 4);
    return wav + data;
}

} // namespace

void WriteStarterGame(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overloads keep these checks from throwing; a file or a non-empty folder is
    // refused.
    if (fs::exists(folder, error) && !(fs::is_directory(folder, error) && fs::is_empty(folder, error)))
        throw EStarterGameError(folder +
                                " exists and is not an empty folder: a starter game goes into a new one");
    const fs::path root(folder);
    // Making Textures also makes data.
    fs::create_directories(root / "data" / "Textures", error);
    fs::create_directories(root / "data" / "sounds", error);
    if (error) throw EStarterGameError("cannot make " + folder + ": " + error.message());
    // Exceptions from the writes are rethrown as EStarterGameError, so callers catch one type.
    try {
        platform::ReplaceFileAtomically((root / "data" / "AllLua.lua").string(), StarterScript);
        platform::ReplaceFileAtomically((root / "data" / "Game title.txt").string(), StarterTitle);
        platform::ReplaceFileAtomically((root / "data" / "sounds" / "pop.wav").string(), PopSound());
    } catch (const std::exception& failure) {
        throw EStarterGameError(std::string("cannot write the starter game: ") + failure.what());
    }
    // SavePng reports failure by its result, so it is checked rather than caught.
    if (!platform::SavePng(BallAtlas(), (root / "data" / "Textures" / "sprites.png").string()))
        throw EStarterGameError("cannot write " + (root / "data" / "Textures" / "sprites.png").string());
}
