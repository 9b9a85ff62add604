/*
 * Creates surfaces, which are named rectangles of atlas textures, and the device textures behind
 * them. A texture's file is looked for under the data path's Textures folder and, failing that,
 * the relative Splash folder. Its bytes may be kept in memory, and CreateTextureFromBytes decodes
 * them, scales them to powers of two and uploads them. A failed load records the file's stamp, and
 * WorthCreating allows another attempt only after that stamp changes. Each texture counts its
 * surfaces and is released when the last one is deleted; RecreateTexture loads a texture that a
 * draw finds unloaded.
 */
#include "render/BrimTextureEngine3D.h"

#include <algorithm>
#include <bit>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/NearestName.h"
#include "foundation/QuotedValue.h"
#include "platform/files/FileSystem.h"
#include "platform/gpu/Image.h"
#include "platform/gpu/ImageHeader.h"

std::string TBrimSurfaceEngine3D::TexturePath(std::string_view fileName) const {
    // For example, "a.png" becomes DataPath followed by "Textures\a.png".
    return DataPath + "Textures\\" + std::string(fileName);
}

namespace {

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

std::string TBrimSurfaceEngine3D::MissingAtlasWords(const std::string& picture,
                                                    const std::string& textureFile) const {
    // The warning is written with forward slashes and adds the closest existing file name in the
    // folder when NearestName finds one.
    const std::string folder = DataPath + "Textures";
    std::string words = "the picture " + QuotedValue(picture) + " needs the atlas file " +
                        WithSlashes(folder + "/" + textureFile) + ", which does not exist";
    if (platform::DirectoryExists(folder))
        if (std::optional<std::string> nearest = NearestName(textureFile, platform::ListFolder(folder)))
            words += " (did you mean " + WithSlashes(folder + "/" + *nearest) + "?)";
    return words;
}

bool TBrimSurfaceEngine3D::CreateTextureFromBytes(TTexture& texture, std::string_view bytes, int32_t format) {
    if (!Device) return false;
    int maxSide = Device->MaxTextureSize();
    std::optional<platform::RgbaImage> image;
    // Only the header is read first; the image is decoded only when its size fits the device.
    if (std::optional<platform::ImageHeader> header = platform::ReadImageHeader(bytes, texture.Name)) {
        platform::TextureFit fit = platform::FitTexture(header->width, header->height, maxSide);
        const std::string refused = "TBrimSurfaceEngine3D.CreateTexture(" + texture.Name + ") - the image (" +
                                    SizeText(header->width, header->height) + ") ";
        // The too-large message gives the size the texture would take; for example, 3000 × 1000
        // becomes 4096 x 1024.
        if (fit == platform::TextureFit::Empty)
            LogEngine->LogWarning(refused + "is empty");
        else if (fit == platform::TextureFit::TooLarge)
            LogEngine->LogWarning(
                refused + "is too large: its texture would be " +
                SizeText(platform::NextPowerOfTwo(header->width), platform::NextPowerOfTwo(header->height)) +
                ", the device holds at most " + SizeText(maxSide, maxSide));
        else
            image = platform::DecodeImage(bytes, texture.Name, maxSide);
    }
    // Title pictures have the window's size by their nature; an atlas of another size is the author's slip.
    if (image && !texture.FromSplash &&
        (!std::has_single_bit(unsigned(image->width)) || !std::has_single_bit(unsigned(image->height))))
        AuthorWarnings.Warn(
            "the atlas " + texture.Name + " is " + SizeText(image->width, image->height) +
            " pixels, not a power of two on each side: it is stretched, and its pictures blur");
    const platform::GpuTextureFormat deviceFormat =
        format == FormatA4R4G4B4 ? platform::GpuTextureFormat::A4R4G4B4 : platform::GpuTextureFormat::RGBA8;
    std::optional<platform::RgbaImage> texels;
    if (image) texels = platform::ScaleToPowerOfTwo(*image);
    // No decoded image, or a device that creates nothing, leaves 0, which counts as failure.
    const platform::GpuTextureId created = texels ? Device->CreateTexture(*texels, deviceFormat) : 0;
    if (created == 0) {
        // The stamp recorded is that of the data-folder file, which WorthCreating later compares
        // against.
        texture.FailedFile = platform::StampOfFile(TexturePath(texture.Name));
        return false;
    }
    // The old device texture is released only after the new one exists, so a failed reload leaves
    // the previous one in place.
    Device->ReleaseTexture(texture.Texture);
    texture.Texture = created;
    texture.Loaded = true;
    // The picture queries answer from the decoded texels: reading them back from the device would stall the
    // frame that asks first.
    texture.Alpha = AlphaPlaneOf(*texels, deviceFormat);
    texture.FailedFile.reset();
    return true;
}

bool TBrimSurfaceEngine3D::CreateTextureFromFile(TTexture& texture, const std::string& path, int32_t format) {
    std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        // An unreadable file records its stamp only when there is a device.
        if (Device) texture.FailedFile = platform::StampOfFile(path);
        return false;
    }
    return CreateTextureFromBytes(texture, *bytes, format);
}

bool TBrimSurfaceEngine3D::WorthCreating(TTexture& texture, const std::string& path) {
    // With no recorded failure, another attempt is always worth making. The same stamp as at the
    // failure means the file is unchanged, so the attempt is skipped; a changed stamp clears the
    // failure and refreshes any kept bytes before the retry.
    if (!texture.FailedFile) return true;
    if (platform::StampOfFile(path) == *texture.FailedFile) return false;
    texture.FailedFile.reset();
    if (texture.FileBytes) texture.FileBytes = platform::ReadWholeFile(path).value_or("");
    return true;
}

void TBrimSurfaceEngine3D::CreateSufaceFromTexture(const std::string& name, const std::string& textureFile,
                                                   bool freeFileBytes, int32_t format, bool rotated,
                                                   bool loadNow, const TRect& rect) {
    // A name already in use keeps its existing surface, and the call changes nothing.
    if (FindSurface(name) >= 0) return;
    TBrimSurface surface;
    surface.Name = name;
    surface.TextureName = textureFile;
    surface.Rotated = rotated;
    Surfaces.push_back(surface);
    // The surface is added and indexed before its texture is known; its Texture field is set at
    // the end.
    auto s = int32_t(Surfaces.size() - 1);
    SurfaceIndex.SetValue(name, s);

    const std::string path = TexturePath(textureFile);
    int32_t t = FindTexture(textureFile);
    const bool newTexture = t < 0;
    if (newTexture) {
        Textures.push_back(
            TTexture{.Name = textureFile, .FileBytes = std::string(), .Alpha = {}, .FailedFile = {}});
        t = int32_t(Textures.size() - 1);
        TextureIndex.SetValue(textureFile, t);
        TTexture& texture = Textures[size_t(t)];
        const std::string splashPath = "Splash\\" + textureFile;
        // The data-folder file is tried first, then the relative Splash folder, which marks the
        // texture as a splash picture. With neither, the bytes stay empty and a warning is logged.
        if (platform::FileExists(path)) {
            texture.FileBytes = platform::ReadWholeFile(path).value_or("");
        } else if (platform::FileExists(splashPath)) {
            texture.FileBytes = platform::ReadWholeFile(splashPath).value_or("");
            texture.FromSplash = true;
        } else {
            LogEngine->LogWarning("CreateSufaceFromTexture file data\\Textures\\" + textureFile +
                                      " not exists",
                                  MissingAtlasWords(name, textureFile));
        }
        if (loadNow) {
            if (PreLoadInMemory) {
                // With PreLoadInMemory, a format other than FormatKeep loads from the kept bytes
                // and FormatKeep loads from the file. The kept bytes are then dropped when asked,
                // whether or not the load worked.
                if (format != FormatKeep)
                    CreateTextureFromBytes(texture, *texture.FileBytes, format);
                else
                    CreateTextureFromFile(texture, path, format);
                if (freeFileBytes) texture.FileBytes.reset();
            } else {
                CreateTextureFromFile(texture, path, format);
            }
        }
    }

    TTexture& texture = Textures[size_t(t)];
    // A new texture still unloaded after the first attempt gets a second; an older texture is
    // loaded only when WorthCreating allows it.
    if (loadNow && !texture.Loaded && (newTexture || WorthCreating(texture, path))) {
        if (PreLoadInMemory) {
            if (!texture.FileBytes) {
                texture.FileBytes = std::string();
                if (platform::FileExists(path))
                    texture.FileBytes = platform::ReadWholeFile(path).value_or("");
            }
            // Here the kept bytes are dropped only after a successful load.
            if (CreateTextureFromBytes(texture, *texture.FileBytes, format) && freeFileBytes)
                texture.FileBytes.reset();
        } else {
            // Read from the data folder, where the first attempt looked too.
            CreateTextureFromFile(texture, path, format);
        }
        // The sizes come from the device texture, or 0 × 0 without a device.
        auto [width, height] = Device ? Device->TextureSize(texture.Texture) : std::pair(0, 0);
        texture.Width = width;
        texture.Height = height;
    }

    ++texture.SurfaceCount;
    TBrimSurface& created = Surfaces[size_t(s)];
    created.Texture = t;
    // A splash picture covers its whole texture and ignores rect; other pictures take rect, so
    // {64, 0, 96, 32} gives 32 × 32.
    if (texture.FromSplash) {
        created.Rect = {0, 0, texture.Width, texture.Height};
        created.Width = texture.Width;
        created.Height = texture.Height;
    } else {
        created.Rect = rect;
        created.Width = rect.Right - rect.Left;
        created.Height = rect.Bottom - rect.Top;
    }
    // Unloaded textures get their vertices only when Draw recreates them.
    if (texture.Loaded) SetVBForSurfaces(s, std::nullopt);
}

void TBrimSurfaceEngine3D::AddTexture(const std::string& fileName) {
    Textures.push_back(TTexture{.Name = fileName, .FileBytes = std::string(), .Alpha = {}, .FailedFile = {}});
    TextureIndex.SetValue(fileName, int32_t(Textures.size() - 1));
    // This reads from the relative Textures folder, not the data path, and the bytes stay empty
    // when the file is missing.
    const std::string path = "Textures\\" + fileName;
    if (platform::FileExists(path)) Textures.back().FileBytes = platform::ReadWholeFile(path).value_or("");
}

void TBrimSurfaceEngine3D::DeleteSurface(const std::string& name) {
    int32_t a = FindSurface(name);
    if (a < 0) return;
    int32_t t = FindTexture(Surfaces[size_t(a)].TextureName);
    // The last surface is moved into the deleted one's slot and its index entry is updated, so
    // surface order is not kept. The texture is looked up before the move.
    Surfaces[size_t(a)] = std::move(Surfaces.back());
    Surfaces.pop_back();
    SurfaceIndex.Remove(name);
    if (size_t(a) < Surfaces.size()) SurfaceIndex.SetValue(Surfaces[size_t(a)].Name, a);
    if (t < 0) return;
    TTexture& texture = Textures[size_t(t)];
    // The texture is released when its last surface goes.
    if (--texture.SurfaceCount == 0) ReleaseTexture(texture);
}

bool TBrimSurfaceEngine3D::RecreateTexture(const TBrimSurface& surface) {
    TTexture& texture = Textures[size_t(surface.Texture)];
    const std::string path = TexturePath(texture.Name);
    if (WorthCreating(texture, path)) {
        // With PreLoadInMemory, the kept bytes are read first when the file exists.
        if (PreLoadInMemory && !texture.FileBytes && platform::FileExists(path))
            texture.FileBytes = platform::ReadWholeFile(path).value_or("");
        if (texture.FileBytes) CreateTextureFromBytes(texture, *texture.FileBytes, FormatKeep);
        // Without kept bytes the file is read again from the data folder.
        if (!PreLoadInMemory && !texture.Loaded) CreateTextureFromFile(texture, path, FormatKeep);
    }
    // When neither path produced a texture, the failure is logged and Draw then skips the picture.
    if (!texture.Loaded) {
        LogEngine->LogWarning(
            "TBrimSurfaceEngine3D.Draw(" + surface.Name + ",...) - Texture not load! " + texture.Name,
            "DrawPicture: the picture " + QuotedValue(surface.Name) + " is not drawn: its atlas " +
                WithSlashes(TexturePath(texture.Name)) + " could not be loaded");
        return false;
    }
    return true;
}
