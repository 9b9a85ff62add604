/*
 * Keeps the engine's named surfaces and textures and the GPU device they are drawn with. Lookups
 * go through hashed indexes, with a small address-keyed cache for surfaces. InitD3D picks the
 * display mode, fills the present parameters and creates the device; an existing device is reset
 * first, after ReleaseDeviceResources has dropped what it holds. SetDeviceParams then sets the
 * view size and the MouseScale ratios from desktop to view.
 */
#include "render/BrimTextureEngine3D.h"

#include <cmath>

#include "foundation/BrimLogEngine.h"

namespace {

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

} // namespace

TBrimSurfaceEngine3D::TBrimSurfaceEngine3D(int32_t, int32_t, bool fullScreen, int32_t overrideWidth,
                                           int32_t overrideHeight, int32_t windowWidth, int32_t windowHeight,
                                           std::string dataPath)
    : WindowSizeOverride{overrideWidth, overrideHeight}, WSize{windowWidth, windowHeight},
      FullScreen(fullScreen), DataPath(std::move(dataPath)) {
    // The first two sizes are unused. The override replaces the window size only when both its
    // sides are nonzero, so an override of 1024 × 0 keeps the given window size.
    if (overrideWidth != 0 && overrideHeight != 0) WSize = WindowSizeOverride;
}

TBrimSurfaceEngine3D::~TBrimSurfaceEngine3D() {
    // The font and the textures are released while the device still exists, and the device goes
    // last.
    Font.reset();
    if (Device)
        for (TTexture& texture : Textures)
            Device->ReleaseTexture(texture.Texture);
    Textures.clear();
    Surfaces.clear();
    Device.reset();
}

int32_t TBrimSurfaceEngine3D::FindSurface(std::string_view name) const {
    // The result is -1 when there are no surfaces or the name is not in the index.
    if (Surfaces.empty()) return -1;
    // The scripts' runtime keeps one copy of each text, so a script names a picture with the same bytes at
    // the same address draw after draw: the surface last found for an address is tried before the name is
    // hashed. Surface names are unique, so a surface there with the name is the one the index holds.
    int32_t& recent = RecentSurfaces[(reinterpret_cast<uintptr_t>(name.data()) >> 4) % RecentSurfaces.size()];
    if (recent >= 0 && size_t(recent) < Surfaces.size() && Surfaces[size_t(recent)].Name == name)
        return recent;
    int32_t bucket = 0, position = 0;
    if (!SurfaceIndex.Find(name, bucket, position)) return -1;
    recent = SurfaceIndex.Buckets[size_t(bucket)][size_t(position)].Value;
    return recent;
}

int32_t TBrimSurfaceEngine3D::FindTexture(std::string_view name) const {
    if (Textures.empty()) return -1;
    int32_t bucket = 0, position = 0;
    return TextureIndex.Find(name, bucket, position)
               ? TextureIndex.Buckets[size_t(bucket)][size_t(position)].Value
               : -1;
}

// An unknown name leaves width and height as the caller passed them.
void TBrimSurfaceEngine3D::GetSurfaceSize(std::string_view name, int32_t& width, int32_t& height) const {
    int32_t s = FindSurface(name);
    if (s < 0) return;
    width = Surfaces[size_t(s)].Width;
    height = Surfaces[size_t(s)].Height;
}

// Maps a format code to its name for the log; a code not listed gives an empty string.
std::string TBrimSurfaceEngine3D::FormatName(int32_t format) {
    switch (format) {
    case 0:
        return "UNKNOWN";
    case 20:
        return "R8G8B8";
    case 21:
        return "A8R8G8B8";
    case 22:
        return "X8R8G8B8";
    case 23:
        return "R5G6B5";
    case 24:
        return "X1R5G5B5";
    case 25:
        return "A1R5G5B5";
    case 26:
        return "A4R4G4B4";
    case 27:
        return "R3G3B2";
    case 28:
        return "A8";
    case 29:
        return "A8R3G3B2";
    case 30:
        return "X4R4G4B4";
    case 31:
        return "A2B10G10R10";
    case 34:
        return "G16R16";
    case 70:
        return "D3DFMT_D16_LOCKABLE";
    case 71:
        return "D3DFMT_D32";
    case 73:
        return "D3DFMT_D15S1";
    case 75:
        return "D3DFMT_D24S8";
    case 77:
        return "D3DFMT_D24X8";
    case 79:
        return "D3DFMT_D24X4S4";
    case 80:
        return "D3DFMT_D16";
    default:
        return "";
    }
}

std::vector<platform::DisplayMode> FilterDisplayModes(const std::vector<platform::DisplayMode>& modes,
                                                      int32_t format) {
    std::vector<platform::DisplayMode> kept;
    for (const platform::DisplayMode& mode : modes) {
        // Keeps the modes of the given format that are at least 640 × 400, one entry per width and
        // height. For example, 1920 × 1080 at 60 Hz and at 144 Hz become one entry with refresh
        // rate 0. The first mode of each size keeps its place, so the list follows the input's
        // order.
        if (mode.format != format || uint32_t(mode.width) < 640 || uint32_t(mode.height) < 400) continue;
        bool seen = false;
        for (const platform::DisplayMode& other : kept)
            seen = seen ||
                   (other.width == mode.width && other.height == mode.height && other.format == mode.format);
        if (!seen) kept.push_back({mode.width, mode.height, 0, mode.format});
    }
    return kept;
}

bool ChooseFullScreenMode(const std::vector<platform::DisplayMode>& modes, int32_t width, int32_t height,
                          platform::DisplayMode& chosen) {
    bool found = false;
    // Tries the requested size, then 1.25 times it, then 1.5 times it, and a later factor that
    // matches replaces an earlier choice. For 800 × 600, with both 800 × 600 and 1200 × 900
    // listed, 1200 × 900 is chosen. chosen is left untouched when nothing matches.
    for (double factor : {1.0, 1.25, 1.5}) {
        // The default rounding mode rounds halves to the even neighbour.
        auto w = int32_t(std::nearbyint(width * factor)), h = int32_t(std::nearbyint(height * factor));
        // With width 802, 802 × 1.25 is 1002.5, which rounds to 1002.
        for (const platform::DisplayMode& mode : modes)
            if (mode.width == w && mode.height == h) {
                chosen = mode;
                found = true;
                break;
            }
    }
    return found;
}

// Always returns 0. It replaces ModeList with the modes in the desktop's format, which is where
// fullscreen sizes are chosen from.
int32_t TBrimSurfaceEngine3D::BuildDeviceList() {
    LogEngine->LogHint("BuildDeviceList");
    LogEngine->LogHint("BuildDeviceList AdapterCount=" + std::to_string(platform::DisplayCount()));
    // The adapter record of this line is never filled in.
    LogEngine->LogMessage("pAdapter^.d3ddmDesktop=" + FormatName(0));
    int32_t format = platform::DesktopDisplayMode().format;
    ModeList = FilterDisplayModes(platform::DisplayModes(), format);
    return 0;
}

void TBrimSurfaceEngine3D::ReleaseDeviceResources() {
    // Runs before the device is reset or replaced. It clears the batched lines and triangles and
    // marks every surface's vertices invalid, so they are built again.
    Lines.clear();
    Triangles.clear();
    for (TBrimSurface& surface : Surfaces)
        surface.VerticesValid = false;
    for (TTexture& texture : Textures) {
        ReleaseTexture(texture);
        // The new device may take what the old one refused.
        texture.FailedFile.reset();
    }
}

void TBrimSurfaceEngine3D::ReleaseTexture(TTexture& texture) {
    // A Texture of 0 with Loaded false marks the texture as not on the device, and its alpha plane
    // is dropped with it. The entry and its name stay.
    if (Device) Device->ReleaseTexture(texture.Texture);
    texture.Texture = 0;
    texture.Loaded = false;
    texture.Alpha.reset();
}

const TAlphaPlane* TBrimSurfaceEngine3D::TextureAlpha(int32_t t) {
    // Gives null without a device, for an index out of range, or for a texture that is not on the
    // device or has no alpha plane. The pointer lasts only until the texture is released.
    if (!Device || t < 0 || size_t(t) >= Textures.size()) return nullptr;
    const TTexture& texture = Textures[size_t(t)];
    if (texture.Texture == 0 || !texture.Alpha) return nullptr;
    return &*texture.Alpha;
}

int32_t TBrimSurfaceEngine3D::InitD3D(platform::WindowHandle window, int32_t width, int32_t height,
                                      bool& windowed) {
    uint64_t memory = platform::GpuDevice::VideoMemory(window);
    // VidMem is clamped to 32 bits, so 6 GiB reports 4294967295.
    VidMem = uint32_t(std::min<uint64_t>(memory, 0xFFFFFFFFu));
    LogEngine->LogHint(" TBrimSurfaceEngine3D.InitD3D VidMem=" + std::to_string(VidMem));
    LogEngine->LogHint("InitD3D start FullScreen=" + TrueFalse(FullScreen) +
                       " width=" + std::to_string(width) + " height=" + std::to_string(height));
    InitSize = {width, height};
    Window = window;

    platform::DisplayMode desktop = platform::DesktopDisplayMode();
    // The fullscreen size defaults to the desktop's size on the first call and is kept across
    // later calls.
    if (FullScreenSize.Width == 0) FullScreenSize = {desktop.width, desktop.height};
    TSize size = FullScreen ? FullScreenSize : WSize;
    windowed = !FullScreen;
    ScreenWidth = size.Width;
    ScreenHeight = size.Height;

    LogEngine->LogHint("Direct3DCreate9 ScreenWidth=" + std::to_string(ScreenWidth) +
                       " ScreenHeight=" + std::to_string(ScreenHeight));
    LogEngine->LogHint("Direct3DCreate9 width=" + std::to_string(size.Width) +
                       " height=" + std::to_string(size.Height));
    LogEngine->LogHint("Direct3DCreate9 FullScreenSize.width=" + std::to_string(FullScreenSize.Width) +
                       " FullScreenSize.height=" + std::to_string(FullScreenSize.Height));
    // Without a display there is nothing to draw on: the place where the graphics interface is missing.
    if (platform::DisplayCount() < 1) return ResultFail;

    BuildDeviceList();
    bool found = true;
    if (FullScreen)
        found = ChooseFullScreenMode(ModeList, size.Width, size.Height, DisplayMode);
    else
        DisplayMode = {WSize.Width, WSize.Height, 0, desktop.format};
    LogEngine->LogMessage("d3ddm.Format=" + FormatName(DisplayMode.format));
    if (!found) return ResultFail;

    PresentParams = {};
    PresentParams.BackBufferCount = 1;
    PresentParams.Flags = 1;
    PresentParams.DeviceWindow = window;
    PresentParams.BackBufferFormat = DisplayMode.format;
    if (FullScreen) {
        PresentParams.Windowed = false;
        PresentParams.SwapEffect = 2;
        // The fullscreen back buffer takes the desktop's size, not the chosen mode's. The refresh
        // rate comes from the chosen mode, and is 0 for any mode from ModeList.
        PresentParams.BackBufferWidth = desktop.width;
        PresentParams.BackBufferHeight = desktop.height;
        PresentParams.RefreshRate = DisplayMode.refreshRate;
    } else {
        PresentParams.Windowed = true;
        PresentParams.SwapEffect = 1;
        PresentParams.BackBufferWidth = WSize.Width;
        PresentParams.BackBufferHeight = WSize.Height;
    }

    // An existing device is reset after the font and device resources are released. A failed reset
    // returns failure with the old device kept; otherwise the old device is destroyed and a new
    // one is created.
    if (Device) {
        Font.reset();
        ReleaseDeviceResources();
        bool reset = Device->Reset(PresentParams.BackBufferWidth, PresentParams.BackBufferHeight);
        int32_t result = reset ? 0 : ResultFail;
        LogEngine->LogHint("Reset hr=" + std::to_string(result));
        if (!reset) return ResultFail;
    }
    Device.reset();
    Device = platform::GpuDevice::Create(window, PresentParams.BackBufferWidth,
                                         PresentParams.BackBufferHeight, FullScreen);
    if (!Device) return ResultFail;

    // Each surface's vertex buffer is set up again for the new device, and the font is made last.
    // A missing font only logs a warning, and InitD3D still succeeds.
    SetDeviceParams(ScreenWidth, ScreenHeight);
    for (size_t s = 0; s < Surfaces.size(); ++s)
        SetVBForSurfaces(int32_t(s), std::nullopt);
    Font = TDeviceFont::Create(*Device);
    if (!Font)
        LogEngine->LogWarning("TBrimSurfaceEngine3D.InitD3D no device font: " +
                              platform::SystemFont::LastError());
    return 0;
}

void TBrimSurfaceEngine3D::SetDeviceParams(int32_t a, int32_t b) {
    LogEngine->LogHint("SetDeviceParams 0 " + std::to_string(a) + " " + std::to_string(b) +
                       " FullScreen=" + (FullScreen ? "-1" : "0"));
    if (!Device) return;
    // The view is the window size, or in fullscreen the size InitD3D was called with; the two
    // arguments only go to the log. The mouse scale is view over desktop, so 800 × 600 on a 1600 ×
    // 1200 desktop gives 0.5. It keeps its previous value when any of these sizes is 0.
    TSize view = WSize;
    if (FullScreen) {
        view = InitSize;
        LogEngine->LogHint("SetDeviceParams FullScreenSize.Width=" + std::to_string(FullScreenSize.Width) +
                           " FullScreenSize.Height=" + std::to_string(FullScreenSize.Height) + " FullScreen");
    }
    platform::DisplayMode screen = platform::DesktopDisplayMode();
    if (view.Width != 0 && view.Height != 0 && screen.width > 0 && screen.height > 0) {
        MouseScaleX = double(view.Width) / screen.width;
        MouseScaleY = double(view.Height) / screen.height;
    }
    Device->SetViewSize(float(view.Width), float(view.Height));
    LogEngine->LogHint("SetDeviceParams " + std::to_string(view.Width) + " " + std::to_string(view.Height));
}

void TBrimSurfaceEngine3D::EvictManagedResources() {
    // Does nothing without a device.
    if (Device) Device->EvictManagedResources();
}
