#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One picture description: a named rectangle of a texture atlas.
struct tTexSurface {
    // The picture name as the scripts use it, normally with its file extension.
    std::string Name;
    // The texture name without extension.
    std::string Texture;
    int32_t PosX = 0;
    int32_t PosY = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // Read from the description; no loader uses it.
    bool Compress = false;
    // The picture is stored turned by a quarter turn inside the texture.
    bool Rotate = false;
    // The choice of the last load call that loaded this picture: free the file bytes after creating the
    // texture.
    bool FreeFileBytes = false;
    // For an alias, the position of the picture it stands for; -1 otherwise.
    int32_t Link = -1;
    // A load call created (or tried to create) the picture.
    bool Loaded = false;
};

using TPictureList = std::vector<tTexSurface>;
