#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BrimHash.h"
#include "foundation/SFunctions.h"
#include "platform/files/FileStamp.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/window/DisplayModes.h"
#include "render/DeviceFont.h"
#include "render/LineCache.h"
#include "render/PictureQueries.h"

// The sprite renderer: the graphics device, the display modes, and the textures (image files on the device),
// the surfaces (named rectangles of a texture, the pictures the scripts draw) and the cached lines and
// triangles. All drawing uses game coordinates: x to the right, y downward, one unit per pixel of the view
// size. Colours are 0x00RRGGBB with a separate alpha byte.

using TEngineVertex = platform::GpuVertex;

// Device format codes used by the loaders: 0 keeps the file's own format, 26 is 16-bit A4R4G4B4.
constexpr int32_t FormatKeep = 0;
constexpr int32_t FormatA4R4G4B4 = 26;
// The result code of every failing device step.
constexpr int32_t ResultFail = int32_t(0x80004005u);

struct TSize {
    int32_t Width = 0, Height = 0;
    bool operator==(const TSize&) const = default;
};

struct TTexture {
    // File name with extension; the key of TextureIndex.
    std::string Name;
    // The device texture, 0 until created.
    platform::GpuTextureId Texture = 0;
    // The whole image file read into memory, or none.
    std::optional<std::string> FileBytes;
    bool Loaded = false;
    // Size of the device texture, refreshed whenever the surface vertices are rebuilt.
    int32_t Width = 0, Height = 0;
    // The file came from the program folder's "Splash" folder: its pictures take the texture's whole size.
    bool FromSplash = false;
    // How many surfaces use the texture: the last one deleted releases it.
    int32_t SurfaceCount = 0;
    // The alpha of the device texture's texels as the device holds them, one byte a texel, for the picture
    // queries (see TextureAlpha); made with the device texture and dropped with it.
    std::optional<TAlphaPlane> Alpha;
    // The texture file as it was when the texture last failed to be created; none after a success. Until the
    // file changes, trying again would only fail again.
    std::optional<platform::FileStamp> FailedFile;
};

struct TBrimSurface {
    std::string Name;
    // Alpha, colour bytes (lowest first), colour power and colour of the last draw.
    uint8_t Alpha = 255;
    std::array<uint8_t, 3> ColourBytes{255, 255, 255};
    std::string TextureName;
    // Position of its texture in the texture table.
    int32_t Texture = 0;
    // The picture inside the texture, in texels; right and bottom exclusive.
    TRect Rect{0, 0, 0, 0};
    int32_t Width = 0, Height = 0;
    std::array<TEngineVertex, 4> Vertices{};
    uint8_t ColourPower = 0;
    uint32_t Colour = 0xFFFFFF;
    bool VerticesValid = false;
    // What the vertices were last built from, when they show the whole picture: a picture drawn again the
    // same way keeps them.
    struct TVertexInputs {
        uint8_t Alpha, ColourPower;
        uint32_t Colour; // the colour bytes, the first lowest
        int32_t TextureWidth, TextureHeight;
        bool operator==(const TVertexInputs&) const = default;
    };
    std::optional<TVertexInputs> WholePictureInputs;
    // Stored turned by a quarter turn in the texture: screen point (x, y) shows texel (right − y, top + x).
    bool Rotated = false;
    // Scale of the drawing context at the last draw.
    double ContextScaleX = 1, ContextScaleY = 1;
};

// One triangle, alive for one draw.
struct TTriangle {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
    std::array<uint8_t, 3> Alphas{};
    std::array<uint32_t, 3> Colours{};
    std::array<TEngineVertex, 3> Vertices{};
    bool Filled = false;
};

// A sub-rectangle of a picture, relative to its top-left corner: left, top, right, bottom.
using TSubRect = std::optional<TRect>;

struct TPresentParams {
    int32_t BackBufferWidth = 0, BackBufferHeight = 0;
    int32_t BackBufferFormat = 0;
    int32_t BackBufferCount = 0;
    bool Windowed = false;
    // 1 discard (windowed), 2 flip (full screen).
    int32_t SwapEffect = 0;
    // 1: lockable back buffer.
    int32_t Flags = 0;
    // 0: the default interval, one frame per vertical retrace.
    int32_t PresentationInterval = 0;
    int32_t RefreshRate = 0;
    platform::WindowHandle DeviceWindow = nullptr;
};

class TBrimSurfaceEngine3D {
public:
    // The screen size is accepted and not used. A non-zero override size replaces the window size.
    TBrimSurfaceEngine3D(int32_t screenWidth, int32_t screenHeight, bool fullScreen, int32_t overrideWidth,
                         int32_t overrideHeight, int32_t windowWidth, int32_t windowHeight,
                         std::string dataPath);
    virtual ~TBrimSurfaceEngine3D();
    TBrimSurfaceEngine3D(const TBrimSurfaceEngine3D&) = delete;
    TBrimSurfaceEngine3D& operator=(const TBrimSurfaceEngine3D&) = delete;

    // Creates the device, or re-creates it keeping every surface and texture record (their device textures
    // come back at their next draw). 0 or ResultFail; windowed is set true in window mode.
    int32_t InitD3D(platform::WindowHandle window, int32_t width, int32_t height, bool& windowed);
    // Fixed device state and the projection of the view size onto the back buffer.
    void SetDeviceParams(int32_t a, int32_t b);
    int32_t BuildDeviceList();
    static std::string FormatName(int32_t format);

    int32_t FindSurface(std::string_view name) const;
    int32_t FindTexture(std::string_view name) const;
    // Leaves the outputs untouched when no surface has that name.
    void GetSurfaceSize(std::string_view name, int32_t& width, int32_t& height) const;
    // The alpha of the texels of texture t as the device holds them (compressed textures with the precision
    // they keep), kept from the decoded image when the device texture is made and dropped with it, so a hit
    // test never reads the device. Null without a device texture.
    const TAlphaPlane* TextureAlpha(int32_t t);

    // Loading.
    void CreateSufaceFromTexture(const std::string& name, const std::string& textureFile, bool freeFileBytes,
                                 int32_t format, bool rotated, bool loadNow, const TRect& rect);
    void AddTexture(const std::string& fileName);
    void DeleteSurface(const std::string& name);
    void EvictManagedResources();

    // Drawing. Draw is false when no picture has the name (the caller warns of it).
    bool Draw(std::string_view name, uint8_t alpha, double x, double y, double angle, double scaleX,
              double scaleY, uint32_t colour, uint8_t colourPower, uint8_t outputMode,
              const TSubRect& subRect, double contextScaleX, double contextScaleY, double pivotX,
              double pivotY, bool filter);
    bool SetVBForSurfaces(int32_t surface, const TSubRect& subRect);
    void RenderSurface(int32_t surface, uint32_t colour, double x, double y, double angle, double scaleX,
                       double scaleY, uint8_t colourPower, uint8_t outputMode, const TSubRect& subRect,
                       double pivotX, double pivotY, bool filter);
    int32_t PaintLine(uint8_t alpha, uint32_t colour, double x1, double y1, double x2, double y2,
                      bool filled);
    // Text at back-buffer pixel (x, y) in the colour 0xAARRGGBB, with the device font; nothing without one.
    void DrawFontText(std::string_view text, uint32_t colour, int32_t x, int32_t y);
    void PaintTriangle(uint8_t alpha1, uint32_t colour1, double x1, double y1, double x2, double y2,
                       double x3, double y3, bool filled, uint8_t alpha2, uint8_t alpha3, uint32_t colour2,
                       uint32_t colour3, const std::string& pictureName, double tu1, double tv1, double tu2,
                       double tv2, double tu3, double tv3, int32_t blendMode);
    // The cached line's position, -1 when there is none; a line found is kept as the most recently drawn.
    int32_t FindLineBuffer(uint8_t alpha, uint32_t colour, double x1, double y1, double x2, double y2,
                           bool filled);
    int32_t CreateLineBuffer(uint8_t alpha, uint32_t colour, double x1, double y1, double x2, double y2,
                             bool filled);
    int32_t CreateTriangleBuffer(const TTriangle& corners, const std::string& pictureName,
                                 const std::array<double, 6>& texCoords);

    TBrimHash SurfaceIndex;
    // The surface last found for a name at an address, by address (see FindSurface); -1 for none.
    mutable std::array<int32_t, 64> RecentSurfaces = [] {
        std::array<int32_t, 64> none;
        none.fill(-1);
        return none;
    }();
    TBrimHash TextureIndex;
    TSize WindowSizeOverride;
    TSize WSize;
    TSize FullScreenSize;
    TSize WindowSizeCopy;
    TSize GameSize;
    TSize InitSize;
    std::vector<TTriangle> Triangles;
    TLineCache Lines;
    std::vector<TBrimSurface> Surfaces;
    std::vector<TTexture> Textures;
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    std::unique_ptr<platform::GpuDevice> Device;
    // The device font (src/render/DeviceFont.cpp); none without a device or without a usable system face.
    std::unique_ptr<TDeviceFont> Font;
    platform::DisplayMode DisplayMode;
    std::vector<platform::DisplayMode> ModeList;
    TPresentParams PresentParams;
    platform::WindowHandle Window = nullptr;
    bool FullScreen = false;
    // 0 samples the nearest texel, 2 filters linearly.
    int32_t DefaultFilter = 0;
    bool PreLoadInMemory = true;
    // Total local video memory in bytes, at most 2^32 − 1.
    uint32_t VidMem = 0;
    bool ForceLinearFilter = false;
    double MouseScaleX = 1, MouseScaleY = 1;
    std::string DataPath;

private:
    // Rebuilds the device texture of a surface's texture before a draw; false (after a warning) when it
    // cannot.
    bool RecreateTexture(const TBrimSurface& surface);
    // A failure is remembered with the file's stamp (see TTexture::FailedFile); an image that is empty or too
    // large for the device is refused from its header, with a warning, before anything is decoded.
    bool CreateTextureFromBytes(TTexture& texture, std::string_view bytes, int32_t format);
    bool CreateTextureFromFile(TTexture& texture, const std::string& path, int32_t format);
    void ReleaseDeviceResources();
    // Releases the texture's device texture and what is kept of it; the record stays, not loaded.
    void ReleaseTexture(TTexture& texture);
    // False when the texture failed before and its file has not changed since. A changed file is worth a new
    // attempt, with its new bytes in place of those kept from before.
    bool WorthCreating(TTexture& texture, const std::string& path);
    std::string TexturePath(std::string_view fileName) const;
    // For the author: the picture's atlas file is missing, named with "/", and the file of the folder that is
    // spelt like it.
    std::string MissingAtlasWords(const std::string& picture, const std::string& textureFile) const;
};

// The full-screen mode search: a mode of exactly width × height, then of 1.25 times, then of 1.5 times that
// size (each product rounded half to even); a later match replaces an earlier one. False when none matched.
bool ChooseFullScreenMode(const std::vector<platform::DisplayMode>& modes, int32_t width, int32_t height,
                          platform::DisplayMode& chosen);
// The modes of the given format at least 640 × 400, without repeats, refresh rate 0.
std::vector<platform::DisplayMode> FilterDisplayModes(const std::vector<platform::DisplayMode>& modes,
                                                      int32_t format);
