#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/BrimTextureEngine3D.h"
#include "render/TexSurface.h"

// Loading and unloading the pictures of the Textures section: the work behind the script functions
// LoadTextures, ReLoadTextures, LoadPictures, ReLoadPictures, DublicateSurface, SaveCurrentSurfaces and
// LoadAllTextures.

// One frame of the loading screen, run while a load with progress goes on; empty until the frame step is
// there, and then nothing is drawn.
extern std::function<void()> LoadingFrameStep;

// The main form's loading flag and percentage, shown by the frame step while pictures load.
struct TLoadingState {
    bool& LoadingMode;
    int32_t& LoadingPercent;
};

struct TLoadChoices {
    bool Progress = false;
    // None: each picture keeps the choice of the last call that loaded it.
    std::optional<bool> FreeFileBytes;
    bool Compress = false;
};

// Items separated by semicolons: an empty item between two semicolons counts, a trailing semicolon adds none.
std::vector<std::string> SplitList(std::string_view list);

void LoadTextures(TBrimSurfaceEngine3D& engine, TPictureList& pictures, std::string_view list,
                  const TLoadChoices& choices, TLoadingState state);
void ReLoadTextures(TBrimSurfaceEngine3D& engine, TPictureList& pictures, std::string_view list);
// Unloads every picture and drops the atlases' file bytes, so that the next loads read the files again.
void ForgetAllPictures(TBrimSurfaceEngine3D& engine, TPictureList& pictures);
// Items are picture names of the list, or inline descriptions "name|texture|x|y|width|height|rotated".
// Throws EConvertError for a number of an inline description that is not an integer.
void LoadPictures(TBrimSurfaceEngine3D& engine, TPictureList& pictures, std::string_view list,
                  const TLoadChoices& choices, TLoadingState state);
void ReLoadPictures(TBrimSurfaceEngine3D& engine, std::string_view list);
void DublicateSurface(TPictureList& pictures, const std::string& newName, const std::string& existingName);
// Writes "Surfaces.txt" in the current folder: the loaded pictures and their textures.
void SaveCurrentSurfaces(const TBrimSurfaceEngine3D& engine, const TPictureList& pictures);
// Rebuilds the texture table from the "Textures" folder beside the program; the surfaces go with it, as their
// texture positions would no longer hold.
void LoadAllTextures(TBrimSurfaceEngine3D& engine);
// The texture file of a picture: the texture name with the extension found in the picture name.
std::string TextureFileOf(const std::string& pictureName, const std::string& textureName);
