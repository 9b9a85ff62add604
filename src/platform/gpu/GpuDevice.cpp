#include "platform/gpu/GpuDevice.h"

#include "platform/gpu/GpuVideoMemory.h"
#include "platform/gpu/OffscreenSurface.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

std::string LastErrorText;

const char* const VertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 texCoord;
uniform vec4 projection; // scale x, scale y, offset x, offset y
out vec4 vertexColour;
out vec2 vertexTexCoord;
void main() {
    gl_Position = vec4(position * projection.xy + projection.zw, 0.0, 1.0);
    vertexColour = colour;
    vertexTexCoord = texCoord;
}
)";

const char* const FragmentShader = R"(#version 330 core
in vec4 vertexColour;
in vec2 vertexTexCoord;
uniform sampler2D picture;
uniform bool textured;
uniform bool flatFactor;
uniform vec3 factor;
out vec4 result;
void main() {
    vec4 texel = textured ? texture(picture, vertexTexCoord) : vec4(1.0);
    result = flatFactor ? vec4(factor, texel.a * vertexColour.a) : texel * vertexColour;
}
)";

bool WindowHoldsEightBits() {
    GLint buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    const GLenum attachment = buffer == GL_FRONT ? GL_FRONT_LEFT : GL_BACK_LEFT;
    bool eight = true;
    for (GLenum channel : {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                           GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE}) {
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, channel, &bits);
        eight = eight && bits == 8;
    }
    // A query the driver refuses leaves an error behind, which later checks must not take for their own.
    while (glGetError() != GL_NO_ERROR)
        continue;
    return eight;
}

GLuint CompileShader(GLenum kind, const char* text) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        LastErrorText = std::string("shader compilation failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool SameBatchState(const DrawState& a, const DrawState& b) {
    return a.texture == b.texture && a.blend == b.blend && a.colourOp == b.colourOp &&
           a.textureFactor == b.textureFactor && a.filter == b.filter && a.scissor == b.scissor;
}

enum class BatchKind { Triangles, Lines };

// The elements of the batch being gathered. The storage only grows, and keeps its size between batches, so
// that room for a primitive is made by moving a count: sprites arrive by the ten thousand a frame.
template <class T> struct TBatchArray {
    std::vector<T> Storage;
    size_t Count = 0;

    T* Append(size_t count) {
        if (Count + count > Storage.size()) Storage.resize(std::max(Count + count, Storage.size() * 2));
        T* room = Storage.data() + Count;
        Count += count;
        return room;
    }
    bool Empty() const { return Count == 0; }
    void Clear() { Count = 0; }
};

struct TextureInfo {
    int Width, Height;
    GpuTextureFormat Format;
};

// The device's textures by name. A frame's pictures come from a few atlases, so the texture found last is
// tried first: most look-ups then skip the hash table.
class TTextureTable {
public:
    const TextureInfo* Find(GLuint name) const {
        if (Recent && RecentName == name) return Recent;
        auto found = Table.find(name);
        if (found == Table.end()) return nullptr;
        RecentName = name;
        Recent = &found->second;
        return Recent;
    }
    // Entries stay where they are as others come and go, so the remembered one stays valid until erased.
    void Add(GLuint name, const TextureInfo& info) { Table[name] = info; }
    void Erase(GLuint name) {
        Table.erase(name);
        if (RecentName == name) Recent = nullptr;
    }
    void Clear() {
        Table.clear();
        Recent = nullptr;
    }
    auto begin() const { return Table.begin(); }
    auto end() const { return Table.end(); }

private:
    std::unordered_map<GLuint, TextureInfo> Table;
    mutable GLuint RecentName = 0;
    mutable const TextureInfo* Recent = nullptr;
};

} // namespace

struct GpuDevice::Resources {
    SDL_GLContext Context = nullptr;
    bool Robust = false;
    // The true size of the surface the context draws into, where it is fixed and SDL does not know it.
    std::optional<std::pair<int, int>> FixedSurfaceSize;
    // The window's framebuffer stores 8 bits of red, green and blue, as the back buffer texture does, so
    // drawing into it gives the same pixels.
    bool WindowHoldsEightBits = false;
    GLuint Program = 0;
    GLint ProjectionLocation = -1, TexturedLocation = -1, FlatFactorLocation = -1, FactorLocation = -1;
    GLuint VertexArray = 0, VertexBuffer = 0, IndexBuffer = 0;
    GLuint Samplers[2] = {}; // nearest, linear
    // The back buffer: the window's own framebuffer (0) when the window's drawable size equals the back
    // buffer's, else a texture of the back buffer's size stretched onto the window by Present.
    GLuint Target = 0;
    GLuint Framebuffer = 0, ColourTexture = 0;
    TTextureTable Textures;

    TBatchArray<GpuVertex> Pending;
    TBatchArray<uint32_t> PendingIndices;
    BatchKind PendingKind = BatchKind::Triangles;
    DrawState PendingState;
};

const std::string& GpuDevice::LastError() {
    return LastErrorText;
}

GpuDevice::GpuDevice(WindowHandle window, bool fullScreen)
    : Window(window), FullScreen(fullScreen), Gl(std::make_unique<Resources>()) {
    Minimized = (SDL_GetWindowFlags(Window) & SDL_WINDOW_MINIMIZED) != 0;
    SDL_AddEventWatch(&GpuDevice::WatchWindow, this);
}

// Follows the window's focus and minimized state from its events as they are queued, the player's and the
// replayed ones alike. The window counts as focused until it loses the focus: SDL's offscreen driver never
// gives a window the focus, and a headless full-screen game draws all the same.
int GpuDevice::WatchWindow(void* device, SDL_Event* event) {
    auto* self = static_cast<GpuDevice*>(device);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(self->Window)) return 0;
    switch (event->window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        self->Focused = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        self->Focused = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        self->Minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        self->Minimized = false;
        break;
    default:
        break;
    }
    return 0;
}

std::unique_ptr<GpuDevice> GpuDevice::Create(WindowHandle window, int backBufferWidth, int backBufferHeight,
                                             bool fullScreen) {
    if (!window || backBufferWidth <= 0 || backBufferHeight <= 0) {
        LastErrorText = "no window or an empty back buffer";
        return nullptr;
    }
    std::unique_ptr<GpuDevice> device(new GpuDevice(window, fullScreen));
    if (!device->CreateContext() || !device->CreateBackBuffer(backBufferWidth, backBufferHeight))
        return nullptr;
    device->SetViewSize(float(backBufferWidth), float(backBufferHeight));
    return device;
}

GpuDevice::~GpuDevice() {
    SDL_DelEventWatch(&GpuDevice::WatchWindow, this);
    DestroyContext();
}

bool GpuDevice::CreateContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    // A context that reports GPU resets, where the driver offers one; a plain one otherwise.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    Gl->Context = SDL_GL_CreateContext(Window);
    Gl->Robust = Gl->Context != nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
    if (!Gl->Context) Gl->Context = SDL_GL_CreateContext(Window);
    if (!Gl->Context) {
        LastErrorText = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(Window, Gl->Context);
    if (epoxy_gl_version() < 33) {
        LastErrorText = "OpenGL 3.3 is not available";
        return false;
    }
    Gl->FixedSurfaceSize = OffscreenSurfaceSize();
    Gl->WindowHoldsEightBits = WindowHoldsEightBits();
    SDL_GL_SetSwapInterval(1);

    GLuint vertex = CompileShader(GL_VERTEX_SHADER, VertexShader);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FragmentShader);
    if (!vertex || !fragment) return false;
    Gl->Program = glCreateProgram();
    glAttachShader(Gl->Program, vertex);
    glAttachShader(Gl->Program, fragment);
    glLinkProgram(Gl->Program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(Gl->Program, GL_LINK_STATUS, &linked);
    if (!linked) {
        LastErrorText = "shader program does not link";
        return false;
    }
    glUseProgram(Gl->Program);
    Gl->ProjectionLocation = glGetUniformLocation(Gl->Program, "projection");
    Gl->TexturedLocation = glGetUniformLocation(Gl->Program, "textured");
    Gl->FlatFactorLocation = glGetUniformLocation(Gl->Program, "flatFactor");
    Gl->FactorLocation = glGetUniformLocation(Gl->Program, "factor");
    glUniform1i(glGetUniformLocation(Gl->Program, "picture"), 0);

    glGenVertexArrays(1, &Gl->VertexArray);
    glBindVertexArray(Gl->VertexArray);
    glGenBuffers(1, &Gl->VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, Gl->VertexBuffer);
    glGenBuffers(1, &Gl->IndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Gl->IndexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
    // The colour is stored blue, green, red, alpha in memory, which is what GL_BGRA reads.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, u)));

    // Mip levels are never sampled; the sampler wraps like the original's default addressing.
    glGenSamplers(2, Gl->Samplers);
    for (int i = 0; i < 2; ++i) {
        GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(Gl->Samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(Gl->Samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(Gl->Samplers[i], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(Gl->Samplers[i], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return true;
}

bool GpuDevice::CreateBackBuffer(int width, int height) {
    if (width <= 0 || height <= 0) {
        LastErrorText = "empty back buffer";
        return false;
    }
    DeleteStretchedBackBuffer();
    BackWidth = width;
    BackHeight = height;
    SelectTarget();
    if (Gl->Target == 0 && !DrawsIntoWindow()) return false;
    glViewport(0, 0, width, height);
    return true;
}

std::pair<int, int> GpuDevice::WindowFramebufferSize() const {
    if (Gl->FixedSurfaceSize) return *Gl->FixedSurfaceSize;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(Window, &width, &height);
    return {width, height};
}

bool GpuDevice::DrawsIntoWindow() const {
    return Gl->WindowHoldsEightBits && WindowFramebufferSize() == std::pair(BackWidth, BackHeight);
}

// A copy of the whole frame costs a software rasteriser as much as a screen full of sprites, and a GPU fill
// rate: the frame is drawn straight into the window unless it has to be stretched to it or the window keeps
// colours in another precision.
void GpuDevice::SelectTarget() {
    if (DrawsIntoWindow()) {
        Gl->Target = 0;
        return;
    }
    if (!Gl->Framebuffer) {
        glGenTextures(1, &Gl->ColourTexture);
        glBindTexture(GL_TEXTURE_2D, Gl->ColourTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, BackWidth, BackHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glGenFramebuffers(1, &Gl->Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, Gl->Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Gl->ColourTexture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            LastErrorText = "the back buffer cannot be drawn into";
            DeleteStretchedBackBuffer();
        }
    }
    Gl->Target = Gl->Framebuffer;
}

void GpuDevice::DeleteStretchedBackBuffer() {
    if (!Gl->Framebuffer) return;
    glDeleteFramebuffers(1, &Gl->Framebuffer);
    glDeleteTextures(1, &Gl->ColourTexture);
    Gl->Framebuffer = Gl->ColourTexture = Gl->Target = 0;
}

void GpuDevice::DestroyContext() {
    if (!Gl->Context) return;
    SDL_GL_MakeCurrent(Window, Gl->Context);
    for (auto& [name, info] : Gl->Textures)
        glDeleteTextures(1, &name);
    Gl->Textures.Clear();
    DeleteStretchedBackBuffer();
    glDeleteSamplers(2, Gl->Samplers);
    glDeleteBuffers(1, &Gl->VertexBuffer);
    glDeleteBuffers(1, &Gl->IndexBuffer);
    glDeleteVertexArrays(1, &Gl->VertexArray);
    glDeleteProgram(Gl->Program);
    SDL_GL_MakeCurrent(Window, nullptr);
    SDL_GL_DeleteContext(Gl->Context);
    *Gl = Resources();
}

GpuStatus GpuDevice::Status() {
    if (Gl->Robust && Gl->Context) {
        SDL_GL_MakeCurrent(Window, Gl->Context);
        GLenum reset = glGetGraphicsResetStatus();
        if (reset != GL_NO_ERROR) {
            ResetSeen = true;
            return GpuStatus::Lost;
        }
    }
    if (FullScreen) {
        if (Minimized || !Focused) {
            WasLost = true;
            return GpuStatus::Lost;
        }
    }
    return WasLost || ResetSeen ? GpuStatus::NeedsReset : GpuStatus::Ok;
}

bool GpuDevice::Reset(int backBufferWidth, int backBufferHeight) {
    if (ResetSeen || !Gl->Context) {
        // After a GPU reset the context and everything in it are gone; only a new context draws again.
        DestroyContext();
        if (!CreateContext()) return false;
    } else {
        SDL_GL_MakeCurrent(Window, Gl->Context);
        Gl->Pending.Clear();
        Gl->PendingIndices.Clear();
    }
    if (!CreateBackBuffer(backBufferWidth, backBufferHeight)) return false;
    WasLost = ResetSeen = false;
    SetViewSize(ViewWidth, ViewHeight);
    return true;
}

void GpuDevice::SetViewSize(float width, float height) {
    if (!(width > 0 && height > 0)) return;
    Flush();
    ViewWidth = width;
    ViewHeight = height;
    // Orthographic off-centre projection: x 0..width to the left..right edge, y 0..height to the top..bottom.
    // Pixel centres lie on integer back-buffer coordinates, as the engine's vertex offsets (+0.5 on the
    // top-left, −0.5 on the bottom-right) expect, so the drawing is shifted by nearly half a pixel. The
    // shortfall, PixelCentreMargin, keeps every edge and line end that falls on a pixel centre just above and
    // to the left of it: the rasteriser then never meets a tie, and a shape covers the pixel centres on its
    // top and left edges but not those on its bottom and right edges, and a line lights its first pixel but
    // not its last, whichever way up the driver stores the framebuffer and breaks its own ties. Texture
    // coordinates move with the shape: a pixel centre on the border of two texels samples the one right of or
    // below the border, and linear filtering weighs such two texels unevenly by 1/128 at most.
    constexpr float PixelCentreMargin = 1.0f / 128;
    SDL_GL_MakeCurrent(Window, Gl->Context);
    glUseProgram(Gl->Program);
    const float shift = 1.0f - 2 * PixelCentreMargin;
    glUniform4f(Gl->ProjectionLocation, 2.0f / width, -2.0f / height, -1.0f + shift / float(BackWidth),
                1.0f - shift / float(BackHeight));
}

void GpuDevice::Clear(uint32_t colour) {
    Flush();
    SDL_GL_MakeCurrent(Window, Gl->Context);
    SelectTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, Gl->Target);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(float(colour >> 16 & 0xFF) / 255.0f, float(colour >> 8 & 0xFF) / 255.0f,
                 float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GpuDevice::BeginFrame() {
    SDL_GL_MakeCurrent(Window, Gl->Context);
    SelectTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, Gl->Target);
    glViewport(0, 0, BackWidth, BackHeight);
    DrawCalls = 0;
}

void GpuDevice::EndFrame() {
    Flush();
}

void GpuDevice::Finish() {
    Flush();
    SDL_GL_MakeCurrent(Window, Gl->Context);
    glFinish();
}

void GpuDevice::Present() {
    Flush();
    SDL_GL_MakeCurrent(Window, Gl->Context);
    if (Gl->FixedSurfaceSize) {
        // An offscreen surface is shown to no one: the frame stays in the back buffer, where a screenshot
        // reads it, and is not copied anywhere. Swapping a pbuffer does nothing, not even hand the frame to
        // the driver, which would then keep every frame's commands and buffers queued for ever.
        glFlush();
        return;
    }
    if (Gl->Target != 0) {
        auto [width, height] = WindowFramebufferSize();
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Gl->Target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, BackWidth, BackHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    SDL_GL_SwapWindow(Window);
    glBindFramebuffer(GL_FRAMEBUFFER, Gl->Target);
}

void GpuDevice::Draw(std::span<const GpuVertex> vertices, GpuPrimitive primitive, const DrawState& state) {
    BatchKind kind = primitive == GpuPrimitive::LineStrip ? BatchKind::Lines : BatchKind::Triangles;
    if (!Gl->Pending.Empty() && (kind != Gl->PendingKind || !SameBatchState(state, Gl->PendingState)))
        Flush();
    if (Gl->Pending.Empty()) {
        Gl->PendingKind = kind;
        Gl->PendingState = state;
    }
    AppendVertices(vertices, primitive, state.world);
}

void GpuDevice::AppendVertices(std::span<const GpuVertex> vertices, GpuPrimitive primitive,
                               const GpuMatrix& m) {
    // Each vertex is transformed and stored once; the primitive's triangles or segments index them.
    auto base = uint32_t(Gl->Pending.Count);
    auto n = uint32_t(vertices.size());
    GpuVertex* out = Gl->Pending.Append(n);
    for (const GpuVertex& v : vertices)
        *out++ = {
            v.x * m.m11 + v.y * m.m21 + m.m41, v.x * m.m12 + v.y * m.m22 + m.m42, v.z, v.colour, v.u, v.v};
    const bool lines = primitive == GpuPrimitive::LineStrip;
    const uint32_t segments = lines ? (n > 1 ? n - 1 : 0) : (n > 2 ? n - 2 : 0);
    uint32_t* index = Gl->PendingIndices.Append(size_t(segments) * (lines ? 2 : 3));
    switch (primitive) {
    case GpuPrimitive::TriangleStrip:
        for (uint32_t i = 0; i < segments; ++i)
            *index++ = base + i, *index++ = base + i + 1, *index++ = base + i + 2;
        break;
    case GpuPrimitive::TriangleFan:
        for (uint32_t i = 0; i < segments; ++i)
            *index++ = base, *index++ = base + i + 1, *index++ = base + i + 2;
        break;
    case GpuPrimitive::LineStrip:
        for (uint32_t i = 0; i < segments; ++i)
            *index++ = base + i, *index++ = base + i + 1;
        break;
    }
}

void GpuDevice::ApplyState(const DrawState& state) {
    switch (state.blend) {
    case GpuBlend::None:
        glDisable(GL_BLEND);
        break;
    case GpuBlend::Alpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case GpuBlend::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
    if (state.scissor) {
        const GpuRect& r = *state.scissor;
        glEnable(GL_SCISSOR_TEST);
        // Back-buffer rows run downward, OpenGL's upward.
        glScissor(r.left, BackHeight - r.bottom, std::max(0, r.right - r.left),
                  std::max(0, r.bottom - r.top));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    bool textured = state.texture != 0 && Gl->Textures.Find(state.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textured ? state.texture : 0);
    glBindSampler(0, Gl->Samplers[state.filter == GpuFilter::Linear ? 1 : 0]);
    glUniform1i(Gl->TexturedLocation, textured);
    glUniform1i(Gl->FlatFactorLocation, state.colourOp == GpuColourOp::TextureFactor);
    glUniform3f(Gl->FactorLocation, float(state.textureFactor >> 16 & 0xFF) / 255.0f,
                float(state.textureFactor >> 8 & 0xFF) / 255.0f, float(state.textureFactor & 0xFF) / 255.0f);
}

void GpuDevice::Flush() {
    if (Gl->Pending.Empty()) return;
    SDL_GL_MakeCurrent(Window, Gl->Context);
    glBindFramebuffer(GL_FRAMEBUFFER, Gl->Target);
    glUseProgram(Gl->Program);
    glBindVertexArray(Gl->VertexArray);
    ApplyState(Gl->PendingState);
    glBindBuffer(GL_ARRAY_BUFFER, Gl->VertexBuffer);
    // Fresh stores each flush let the driver keep drawing from the previous ones.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Gl->Pending.Count * sizeof(GpuVertex)),
                 Gl->Pending.Storage.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(Gl->PendingIndices.Count * sizeof(uint32_t)),
                 Gl->PendingIndices.Storage.data(), GL_STREAM_DRAW);
    glDrawElements(Gl->PendingKind == BatchKind::Lines ? GL_LINES : GL_TRIANGLES,
                   GLsizei(Gl->PendingIndices.Count), GL_UNSIGNED_INT, nullptr);
    ++DrawCalls;
    Gl->PendingIndices.Clear();
    Gl->Pending.Clear();
}

int GpuDevice::MaxTextureSize() {
    GLint maxSize = 0;
    SDL_GL_MakeCurrent(Window, Gl->Context);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

GpuTextureId GpuDevice::CreateTexture(const RgbaImage& image, GpuTextureFormat format) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return 0;
    int maxSize = MaxTextureSize();
    if (image.width > maxSize || image.height > maxSize) return 0;
    Flush();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored top row first, so texture coordinate v = 0 is the image's top edge.
    if (format == GpuTextureFormat::A4R4G4B4) {
        std::vector<uint16_t> packed(size_t(image.width) * size_t(image.height));
        for (size_t i = 0; i < packed.size(); ++i) {
            auto four = [&](int channel) { return uint16_t(FourBitLevel(image.pixels[i * 4 + channel])); };
            packed[i] = uint16_t(four(0) << 12 | four(1) << 8 | four(2) << 4 | four(3));
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA4, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_SHORT_4_4_4_4, packed.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
    }
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    Gl->Textures.Add(name, {image.width, image.height, format});
    return name;
}

void GpuDevice::ReleaseTexture(GpuTextureId texture) {
    if (!Gl->Textures.Find(texture)) return;
    if (Gl->PendingState.texture == texture) Flush();
    SDL_GL_MakeCurrent(Window, Gl->Context);
    glDeleteTextures(1, &texture);
    Gl->Textures.Erase(texture);
}

std::pair<int, int> GpuDevice::TextureSize(GpuTextureId texture) const {
    const TextureInfo* found = Gl->Textures.Find(texture);
    if (!found) return {0, 0};
    return {found->Width, found->Height};
}

std::optional<GpuTextureFormat> GpuDevice::TextureFormat(GpuTextureId texture) const {
    const TextureInfo* found = Gl->Textures.Find(texture);
    if (!found) return std::nullopt;
    return found->Format;
}

std::optional<RgbaImage> GpuDevice::ReadTexture(GpuTextureId texture) {
    const TextureInfo* found = Gl->Textures.Find(texture);
    if (!found) return std::nullopt;
    SDL_GL_MakeCurrent(Window, Gl->Context);
    RgbaImage image{found->Width, found->Height, {}};
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

RgbaImage GpuDevice::ReadFrame() {
    Flush();
    SDL_GL_MakeCurrent(Window, Gl->Context);
    RgbaImage image{BackWidth, BackHeight, {}};
    size_t row = size_t(BackWidth) * 4;
    std::vector<uint8_t> upward(row * size_t(BackHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, Gl->Target);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, BackWidth, BackHeight, GL_RGBA, GL_UNSIGNED_BYTE, upward.data());
    image.pixels.resize(upward.size());
    for (int y = 0; y < BackHeight; ++y)
        std::copy_n(upward.data() + size_t(BackHeight - 1 - y) * row, row,
                    image.pixels.data() + size_t(y) * row);
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

uint64_t GpuDevice::VideoMemory(WindowHandle window) {
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    uint64_t bytes = context ? CurrentRendererVideoMemory() : EstimatedVideoMemory();
    if (context) SDL_GL_DeleteContext(context);
    if (previous) SDL_GL_MakeCurrent(previousWindow, previous);
    return bytes;
}

void GpuDevice::EvictManagedResources() {
    Flush();
}

} // namespace platform
