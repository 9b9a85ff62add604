/*
 * Runs the script's picture commands against the surface engine. LoadTextures takes the
 * Textures-section records of the listed atlases, and LoadPictures takes listed names or inline
 * descriptions; both create surfaces through CreatePicture, which refuses rectangles outside their
 * atlas. Each record's Loaded flag is the shared state: loads set it, ReLoadTextures and
 * ForgetAllPictures clear it, and SaveCurrentSurfaces reports from it. While a load runs, the
 * caller's loading flag and percentage are set through TLoadingState, and LoadingFrameStep is run
 * when progress is asked for.
 */
#include "render/TextureLoading.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>
#include <limits>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/QuotedValue.h"
#include "foundation/TextConversions.h"
#include "platform/files/FileSystem.h"

std::function<void()> LoadingFrameStep;

namespace {

void RunLoadingFrame() {
    if (LoadingFrameStep) LoadingFrameStep();
}

// Each item cut at its first full stop: a texture named with or without its extension is the same texture.
std::vector<std::string> TextureNames(std::string_view list) {
    // find gives npos when there is no full stop, and substr to npos keeps the whole item; for
    // example "atlas.png" becomes "atlas".
    std::vector<std::string> names = SplitList(list);
    for (std::string& name : names)
        name = name.substr(0, name.find('.'));
    return names;
}

bool Contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

int32_t Percentage(size_t done, size_t count) {
    // For example, done 1 of count 3 gives 33.33, which becomes 33; callers call this only inside
    // a loop over count items, so count is above zero.
    return int32_t(std::nearbyint(double(done) * 100.0 / double(count)));
}

// A picture to create from its atlas, as a Textures line or a LoadPictures item describes it.
struct TPictureRequest {
    const char* Function;
    // These are references, so a request must not outlive its strings; a TextureFileOf temporary
    // lives to the end of the CreatePicture call that uses it.
    const std::string& Name;
    const std::string& TextureFile;
    bool FreeFileBytes;
    int32_t Format;
    bool Rotated;
    // Held in 64 bits so that X + Width cannot overflow for any pair of 32-bit inputs.
    int64_t X, Y, Width, Height;
};

bool FitsIn32Bits(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// Creates the picture when its rectangle fits its atlas. The edges are computed in 64 bits; a rectangle whose
// edges 32 bits cannot hold, or that leaves the loaded atlas, is refused with a warning, as a bad line.
void CreatePicture(TBrimSurfaceEngine3D& engine, const TPictureRequest& r) {
    // A picture already made under this name is kept as it is, and no warning is given.
    if (engine.FindSurface(r.Name) >= 0) return;
    // For example, X 2147483000 and Width 1000 give a right edge of 2147484000, beyond int32, so
    // the picture is refused before anything is created.
    const int64_t right = r.X + r.Width, bottom = r.Y + r.Height;
    bool fits = FitsIn32Bits(right) && FitsIn32Bits(bottom);
    if (fits) {
        engine.CreateSufaceFromTexture(r.Name, r.TextureFile, r.FreeFileBytes, r.Format, r.Rotated, true,
                                       {int32_t(r.X), int32_t(r.Y), int32_t(right), int32_t(bottom)});
        // The atlas is looked up after the create call; without a loaded, non-FromSplash texture
        // of positive size, the rectangle is accepted unchecked.
        const int32_t t = engine.FindTexture(r.TextureFile);
        const TTexture* texture = t >= 0 ? &engine.Textures[size_t(t)] : nullptr;
        if (texture && texture->Loaded && !texture->FromSplash && texture->Width > 0 && texture->Height > 0)
            fits = std::min(r.X, right) >= 0 && std::min(r.Y, bottom) >= 0 &&
                   std::max(r.X, right) <= texture->Width && std::max(r.Y, bottom) <= texture->Height;
        // The surface just created is removed, so a refused picture leaves nothing behind.
        if (!fits) engine.DeleteSurface(r.Name);
    }
    if (fits) return;
    const std::string text = std::string(r.Function) + ": the picture \"" + r.Name + "\" (x " +
                             std::to_string(r.X) + ", y " + std::to_string(r.Y) + ", width " +
                             std::to_string(r.Width) + ", height " + std::to_string(r.Height) +
                             ") does not fit its atlas \"" + r.TextureFile + "\"; it is not loaded";
    LogEngine->LogWarning(text);
    AuthorWarnings.Warn(text);
}

} // namespace

std::vector<std::string> SplitList(std::string_view list) {
    // For example "a;;b;" gives "a", "", "b": the loop stops once start reaches the size, and an
    // empty list gives no items.
    std::vector<std::string> items;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        items.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string TextureFileOf(const std::string& pictureName, const std::string& textureName) {
    std::string file = textureName;
    // The extension is matched anywhere in the name, for example "a.png" with "atlas" gives
    // "atlas.png". Both checks run, in this order, and a name with neither extension gives the
    // bare texture name.
    if (pictureName.find(".png") != std::string::npos) file += ".png";
    if (pictureName.find(".jpg") != std::string::npos) file += ".jpg";
    return file;
}

void LoadTextures(TBrimSurfaceEngine3D& engine, TPictureList& pictures, std::string_view list,
                  const TLoadChoices& choices, TLoadingState state) {
    // Pictures need the device for their textures; without one there is nothing to load into.
    if (!engine.Device) return;
    state.LoadingMode = true;
    state.LoadingPercent = 0;
    std::vector<std::string> textures = TextureNames(list);
    // A listed atlas that no record uses is only warned about; loading goes on.
    for (const std::string& texture : textures)
        if (std::none_of(pictures.begin(), pictures.end(),
                         [&](const tTexSurface& picture) { return picture.Texture == texture; }))
            AuthorWarnings.Warn("LoadTextures: no picture of the Textures section is in the atlas " +
                                QuotedValue(texture));
    // The first frame is shown at 0 percent, before any picture.
    if (choices.Progress) RunLoadingFrame();
    int32_t shown = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (choices.Progress) {
            int32_t percentage = Percentage(i, pictures.size());
            // A frame runs only when the percentage enters a new step of five. With 200 records, i
            // 10 gives 5, and 5/5 differs from 0/5, so a frame runs; i 11 gives 6, and 6/5 equals
            // 5/5, so no frame runs. Skipped records count too.
            if (percentage / 5 != shown / 5) {
                shown = percentage;
                state.LoadingPercent = percentage;
                RunLoadingFrame();
            }
        }
        const tTexSurface& picture = pictures[i];
        // A record of an unlisted atlas keeps its Loaded state.
        if (!Contains(textures, picture.Texture)) continue;
        // Without a choice from this call, the record's choice from its last load applies.
        bool free = choices.FreeFileBytes.value_or(picture.FreeFileBytes);
        CreatePicture(engine, {"LoadTextures", picture.Name, TextureFileOf(picture.Name, picture.Texture), free,
                               choices.Compress ? FormatA4R4G4B4 : FormatKeep, picture.Rotate, picture.PosX,
                               picture.PosY, picture.Width, picture.Height});
        // Set even when CreatePicture refused the picture or found it already made.
        pictures.SetLoaded(i, true);
    }
    state.LoadingMode = false;
}

void ReLoadTextures(TBrimSurfaceEngine3D& engine, TPictureList& pictures, std::string_view list) {
    const std::vector<std::string> names = TextureNames(list);
    // The views point into names, which lives until the function returns.
    const std::unordered_set<std::string_view> textures(names.begin(), names.end());
    // A record of the atlases is forgotten unless a later record of the same name is loaded. One pass from
    // the end finds those records, before anything is changed; a second forgets the others in list order.
    std::vector<bool> keep(pictures.size());
    std::unordered_set<std::string_view> loadedLater;
    // For example, if "p" is at positions 2 and 5 of a listed atlas and 5 is loaded, this pass
    // keeps 2 and marks 5 to be forgotten. The second pass then deletes surface "p" and clears the
    // Loaded flag of 5 only.
    for (size_t i = pictures.size(); i-- > 0;) {
        const tTexSurface& picture = pictures[i];
        keep[i] = !textures.contains(picture.Texture) || loadedLater.contains(picture.Name);
        if (picture.Loaded) loadedLater.insert(picture.Name);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (keep[i]) continue;
        engine.DeleteSurface(pictures[i].Name);
        pictures.SetLoaded(i, false);
    }
}

void ForgetAllPictures(TBrimSurfaceEngine3D& engine, TPictureList& pictures) {
    // Names are gathered first, so the walk over engine.Surfaces ends before any deletion.
    std::vector<std::string> names;
    for (const TBrimSurface& surface : engine.Surfaces)
        names.push_back(surface.Name);
    for (const std::string& name : names)
        engine.DeleteSurface(name);
    for (TTexture& texture : engine.Textures)
        texture.FileBytes.reset();
    for (size_t i = 0; i < pictures.size(); ++i)
        pictures.SetLoaded(i, false);
}

void LoadPictures(TBrimSurfaceEngine3D& engine, TPictureList& pictures, std::string_view list,
                  const TLoadChoices& choices, TLoadingState state) {
    if (!engine.Device) return;
    state.LoadingMode = true;
    state.LoadingPercent = 0;
    std::vector<std::string> items = SplitList(list);
    if (choices.Progress) RunLoadingFrame();
    for (size_t k = 0; k < items.size(); ++k) {
        if (choices.Progress) {
            int32_t percentage = Percentage(k, items.size());
            // Unlike LoadTextures, a frame runs at each change of the percentage.
            if (percentage != state.LoadingPercent) {
                state.LoadingPercent = percentage;
                RunLoadingFrame();
            }
        }
        const std::string& item = items[k];
        std::vector<std::string> fields;
        // "a|b" gives "a" and "b", "a" gives one field, and a trailing bar gives an empty last
        // field; there is always at least one field.
        for (size_t begin = 0;;) {
            size_t bar = item.find('|', begin);
            fields.push_back(item.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin));
            if (bar == std::string::npos) break;
            begin = bar + 1;
        }
        std::string name = fields[0];
        std::string texture;
        int32_t x = -1, y = -1, width = -1, height = -1;
        bool rotated = false;
        int32_t record = pictures.Find(name);
        // A name found in the list wins; the rest of the item is then ignored.
        if (record >= 0) {
            const tTexSurface& picture = pictures[size_t(record)];
            texture = picture.Texture;
            x = picture.PosX;
            y = picture.PosY;
            width = picture.Width;
            height = picture.Height;
            rotated = picture.Rotate;
            // The call's choice is stored, false when it has none; the record's earlier choice is
            // not used here.
            pictures.SetFreeFileBytes(size_t(record), choices.FreeFileBytes.value_or(false));
        } else {
            // A field counts only when a bar follows it; rotated is the text after the sixth bar.
            if (fields.size() > 2) texture = fields[1];
            int32_t* numbers[] = {&x, &y, &width, &height};
            for (size_t n = 0; n < 4; ++n)
                if (fields.size() > n + 3) *numbers[n] = StrToInt(fields[n + 2]);
            if (fields.size() > 6) {
                size_t sixth = 0;
                for (int bars = 0; bars < 6; ++bars)
                    sixth = item.find('|', sixth) + 1;
                // The rest of the item is taken, later bars included, so "true|x" does not count
                // as "true".
                std::string flag = item.substr(sixth);
                std::transform(flag.begin(), flag.end(), flag.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                rotated = flag == "true";
            }
        }
        // With no texture and no extension in the name, the file name is empty and nothing is
        // created.
        texture = TextureFileOf(name, texture);
        // -1 marks a missing field, so an inline value of -1 also skips creation without a
        // warning.
        if (!texture.empty() && x != -1 && y != -1 && width != -1 && height != -1) {
            CreatePicture(engine, {"LoadPictures", name, texture, choices.FreeFileBytes.value_or(false),
                                   choices.Compress ? FormatA4R4G4B4 : FormatKeep, rotated, x, y, width, height});
        }
        // Only records of the list get a Loaded state; inline pictures have no record.
        if (record >= 0) pictures.SetLoaded(size_t(record), true);
    }
    state.LoadingMode = false;
}

void ReLoadPictures(TBrimSurfaceEngine3D& engine, std::string_view list) {
    // Only surfaces are deleted; the records' Loaded flags are left unchanged.
    for (const std::string& name : SplitList(list))
        engine.DeleteSurface(name);
}

void DublicateSurface(TPictureList& pictures, const std::string& newName, const std::string& existingName) {
    if (pictures.Find(newName) >= 0) {
        LogEngine->LogWarning("TMainForm.DublicateSurface surface " + newName + " alredy exist");
        return;
    }
    int32_t existing = pictures.Find(existingName);
    if (existing < 0) {
        LogEngine->LogWarning("TMainForm.DublicateSurface surface " + existingName + " not exist");
        return;
    }
    // The copy carries the load state and the free choice of the existing record; no surface is
    // created here.
    tTexSurface alias = pictures[size_t(existing)];
    alias.Name = newName;
    alias.Link = existing;
    pictures.push_back(alias);
}

void SaveCurrentSurfaces(const TBrimSurfaceEngine3D& engine, const TPictureList& pictures) {
    std::string text;
    std::vector<std::string> textureLines;
    int32_t pictureLines = 0;
    for (const tTexSurface& picture : pictures) {
        if (!picture.Loaded) continue;
        // For example "a.png    atlas    32x32". A name shared by several loaded records is
        // written once for each record.
        text += picture.Name + "    " + picture.Texture + "    " + std::to_string(picture.Width) + "x" +
                std::to_string(picture.Height) + "\r\n";
        ++pictureLines;
        if (Contains(textureLines, picture.Texture)) continue;
        std::string line = picture.Texture;
        // The size comes from the first surface of that texture; a texture with no surface is
        // written without a size.
        for (const TBrimSurface& surface : engine.Surfaces)
            if (surface.TextureName == picture.Texture) {
                const TTexture& texture = engine.Textures[size_t(surface.Texture)];
                line += "  " + std::to_string(texture.Width) + "x" + std::to_string(texture.Height);
                break;
            }
        textureLines.push_back(line);
    }
    text += "count Surfaces=" + std::to_string(pictureLines) + "\r\n";
    for (const std::string& line : textureLines)
        text += line + "\r\n";
    text += "count Textures=" + std::to_string(textureLines.size()) + "\r\n";
    platform::ReplaceFileAtomically("Surfaces.txt", text);
}

void LoadAllTextures(TBrimSurfaceEngine3D& engine) {
    // The name indexes are emptied entry by entry before the tables are cleared, so no index keeps
    // an old position.
    for (const TBrimSurface& surface : engine.Surfaces)
        engine.SurfaceIndex.Remove(surface.Name);
    engine.Surfaces.clear();
    for (TTexture& texture : engine.Textures) {
        // Without a device the textures are still dropped, only not released.
        if (engine.Device) engine.Device->ReleaseTexture(texture.Texture);
        engine.TextureIndex.Remove(texture.Name);
    }
    engine.Textures.clear();
    const std::string folder = platform::ProgramFolder() + "Textures";
    // When the folder is missing, both tables are left empty.
    if (!platform::DirectoryExists(folder)) return;
    for (const std::string& entry : platform::ListFolder(folder))
        engine.AddTexture(entry);
}
