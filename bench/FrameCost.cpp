// What a whole frame costs brim against a raw OpenGL 3.3 program doing the same work in the same process, on
// SDL's offscreen driver (Mesa llvmpipe), each in a window of its own. The reference's window is made at the
// 1024 × 768 it draws; brim's is made at 800 × 600 and then given 1024 × 768, as the game's window is, whose
// offscreen surface keeps its first size.
// - the empty frame: the reference clears, calls an empty Lua function and presents; brim runs its frame step
//   (clock, background, an A_Update that draws nothing, present);
// - the sprite frame: 10,000 rotated, half-transparent 8 × 8 sprites from one 64 × 64 atlas with linear
//   filtering. The reference rebuilds their vertices on the processor every frame and draws them with one
//   draw call; brim's A_Update calls DrawPicture for each of them.
// Compare the pairs as ratios of one run: BrimEmptyFrame / ReferenceEmptyFrame (time per frame) and
// BrimSpriteFrame / ReferenceSpriteFrame (items_per_second, sprites). draw_calls_per_frame is brim's.
// Presenting on an offscreen surface hands nothing to the driver, so the reference flushes each frame, as
// brim does there: otherwise its frames would be queued, never drawn, while they are timed.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/BrimLogEngine.h"
#include "platform/gpu/Image.h"
#include "render/BrimTextureEngine3D.h"
#include "scripting/LuaLib.h"
#include "scripting/MyLua.h"
#include "shell/MainForm.h"

namespace {

constexpr int Sprites = 10000;
constexpr int Width = 1024, Height = 768;

SDL_Window* NewWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window =
        SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) throw std::runtime_error(SDL_GetError());
    SDL_SetWindowSize(window, Width, Height);
    return window;
}

void BindLua() {
    if (!ScriptRuntimeBound() && BindScriptRuntime("liblua5.1.so.0") <= 0)
        throw std::runtime_error("no Lua runtime");
}

// 64 pictures of 8 × 8 texels, a colour gradient.
platform::RgbaImage Atlas() {
    platform::RgbaImage atlas{64, 64, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            atlas.pixels.insert(atlas.pixels.end(), {uint8_t(x * 4), uint8_t(y * 4), 128, 255});
    return atlas;
}

// Sprite i of frame f: picture i % 64 at (i·37 mod 1016, i·53 mod 760), turned by (i + f) mod 360 + 0.5
// degrees (never 0, so every sprite is filtered linearly).
struct TSprite {
    int picture;
    float x, y, degrees;
};
TSprite SpriteOf(int i, int frame) {
    return {i % 64, float(i * 37 % 1016), float(i * 53 % 760), float((i + frame) % 360) + 0.5f};
}

class TReference {
public:
    TReference() : Window(NewWindow(Width, Height)) {
        BindLua();
        Lua = LuaApi.luaL_newstate();
        if (luaL_dostring(Lua, "function A_Update(gameTime, clock) end") != 0)
            throw std::runtime_error("no script");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        Context = SDL_GL_CreateContext(Window);
        if (!Context) throw std::runtime_error(SDL_GetError());
        SDL_GL_MakeCurrent(Window, Context);
        SDL_GL_SetSwapInterval(1);
        const char* vertexText = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 texCoord;
out vec4 vertexColour;
out vec2 vertexTexCoord;
void main() {
    gl_Position = vec4(position.x / 512.0 - 1.0, 1.0 - position.y / 384.0, 0.0, 1.0);
    vertexColour = colour;
    vertexTexCoord = texCoord;
})";
        const char* fragmentText = R"(#version 330 core
in vec4 vertexColour;
in vec2 vertexTexCoord;
uniform sampler2D picture;
out vec4 result;
void main() { result = texture(picture, vertexTexCoord) * vertexColour; })";
        GLuint program = glCreateProgram();
        for (auto [kind, text] :
             {std::pair(GL_VERTEX_SHADER, vertexText), {GL_FRAGMENT_SHADER, fragmentText}}) {
            GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
        }
        glLinkProgram(program);
        glUseProgram(program);

        GLuint vertexArray = 0, buffers[2] = {};
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        std::vector<uint32_t> indices;
        for (uint32_t i = 0; i < Sprites; ++i)
            for (uint32_t corner : {0, 1, 2, 2, 1, 3})
                indices.push_back(i * 4 + corner);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TVertex),
                              reinterpret_cast<void*>(offsetof(TVertex, rgba)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex),
                              reinterpret_cast<void*>(offsetof(TVertex, u)));

        platform::RgbaImage atlas = Atlas();
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.pixels.data());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Vertices.resize(Sprites * 4);
    }
    ~TReference() {
        SDL_GL_DeleteContext(Context);
        LuaApi.lua_close(Lua);
    }

    void Frame(int sprites) {
        SDL_GL_MakeCurrent(Window, Context);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        lua_getglobal(Lua, "A_Update");
        LuaApi.lua_pushnumber(Lua, Frames);
        LuaApi.lua_pushnumber(Lua, Frames);
        if (LuaApi.lua_pcall(Lua, 2, 0, 0) != 0) throw std::runtime_error("A_Update failed");
        if (sprites > 0) {
            for (int i = 0; i < sprites; ++i) {
                const TSprite s = SpriteOf(i, Frames);
                const float radians = s.degrees * 3.14159265f / 180, c = std::cos(radians),
                            n = std::sin(radians);
                const float u = float(s.picture % 8) / 8, v = float(s.picture / 8) / 8;
                const float corners[4][2] = {{-4, -4}, {-4, 4}, {4, -4}, {4, 4}};
                for (int k = 0; k < 4; ++k) {
                    const float x = corners[k][0], y = corners[k][1];
                    Vertices[size_t(i * 4 + k)] = {s.x + 4 + x * c - y * n,
                                                   s.y + 4 + x * n + y * c,
                                                   {255, 255, 255, 128},
                                                   u + (x > 0 ? 0.125f : 0),
                                                   v + (y > 0 ? 0.125f : 0)};
                }
            }
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(sprites) * 4 * sizeof(TVertex)), Vertices.data(),
                         GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, sprites * 6, GL_UNSIGNED_INT, nullptr);
        }
        SDL_GL_SwapWindow(Window);
        glFlush();
        ++Frames;
    }
    void Finish() {
        SDL_GL_MakeCurrent(Window, Context);
        glFinish();
    }

private:
    struct TVertex {
        float x, y;
        std::array<uint8_t, 4> rgba;
        float u, v;
    };
    SDL_Window* Window;
    SDL_GLContext Context = nullptr;
    lua_State* Lua = nullptr;
    std::vector<TVertex> Vertices;
    int Frames = 0;
};

const char* const Script = R"(
names = {}
for i = 0, 63 do names[i] = "sprite" .. i .. ".png" end
frame = 0
sprites = 0
function A_Update()
  frame = frame + 1
  for i = 0, sprites - 1 do
    DrawPicture("src", names[i % 64], "x", i * 37 % 1016, "y", i * 53 % 760, "alpha", 128,
                "angle", ((i + frame) % 360 + 0.5) * math.pi / 180)
  end
end
)";

// A windowed 1024 × 768 game in the game's window: the main form with its surface engine and script host.
class TBrim {
public:
    TBrim() : Window(NewWindow(800, 600)) {
        Folder = std::filesystem::temp_directory_path() / ("brim-bench-frame-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder / "data" / "Textures");
        std::filesystem::current_path(Folder);
        if (!LogEngine) StartLogEngine(Folder.string() + "/");
        if (!platform::SavePng(Atlas(), "data/Textures/atlas.png")) throw std::runtime_error("no atlas");
        Form.SurfaceEngine =
            std::make_unique<TBrimSurfaceEngine3D>(0, 0, false, 0, 0, Width, Height, "data\\");
        bool windowed = false;
        if (Form.SurfaceEngine->InitD3D(Window, Width, Height, windowed) != 0)
            throw std::runtime_error("no device");
        for (int i = 0; i < 64; ++i) {
            const int x = i % 8 * 8, y = i / 8 * 8;
            Form.SurfaceEngine->CreateSufaceFromTexture("sprite" + std::to_string(i) + ".png", "atlas.png",
                                                        false, FormatKeep, false, true, {x, y, x + 8, y + 8});
        }
        BindLua();
        Form.ScriptHost = std::make_unique<TMyLua>(false);
        Form.ScriptHost->PublishObjectMethods(Form);
        if (Form.ScriptHost->RunText(Script) != 0) throw std::runtime_error("script does not run");
    }
    ~TBrim() {
        Form.ScriptHost.reset();
        Form.SurfaceEngine.reset();
        std::error_code ignored;
        std::filesystem::current_path(Folder.parent_path());
        std::filesystem::remove_all(Folder, ignored);
    }
    void SetSprites(int sprites) { Form.ScriptHost->RunText("sprites = " + std::to_string(sprites)); }
    void Frame() { Form.AppIdle(); }
    int DrawCalls() const { return Form.SurfaceEngine->Device->DrawCallsThisFrame(); }
    void Finish() { Form.SurfaceEngine->Device->Finish(); }

private:
    SDL_Window* Window;
    std::filesystem::path Folder;
    TMainForm Form;
};

TReference& Reference() {
    static TReference reference;
    return reference;
}

TBrim& Brim() {
    static TBrim brim;
    return brim;
}

void ReferenceFrames(benchmark::State& state, int sprites) {
    TReference& reference = Reference();
    Brim().Finish();
    // The driver compiles its code for a new state at the first frame that uses it: not part of a frame's cost.
    reference.Frame(sprites);
    reference.Finish();
    for (auto _ : state)
        reference.Frame(sprites);
    reference.Finish();
    state.SetItemsProcessed(state.iterations() * sprites);
}

void BrimFrames(benchmark::State& state, int sprites) {
    TBrim& brim = Brim();
    brim.SetSprites(sprites);
    Reference().Finish();
    brim.Frame();
    brim.Finish();
    for (auto _ : state)
        brim.Frame();
    brim.Finish();
    state.SetItemsProcessed(state.iterations() * sprites);
    state.counters["draw_calls_per_frame"] = brim.DrawCalls();
}

void BM_ReferenceEmptyFrame(benchmark::State& state) {
    ReferenceFrames(state, 0);
}
void BM_BrimEmptyFrame(benchmark::State& state) {
    BrimFrames(state, 0);
}
void BM_ReferenceSpriteFrame(benchmark::State& state) {
    ReferenceFrames(state, Sprites);
}
void BM_BrimSpriteFrame(benchmark::State& state) {
    BrimFrames(state, Sprites);
}

} // namespace

BENCHMARK(BM_ReferenceEmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BrimEmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReferenceSpriteFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrimSpriteFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
