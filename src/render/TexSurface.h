#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The picture descriptions of the Textures section, then the aliases that DublicateSurface appends, in order.
// Records are only appended and keep their names, so an index of each name's first position answers a
// look-up at once however long the list grows; a loader changes only a record's load state.
class TPictureList {
public:
    TPictureList() = default;
    TPictureList(std::initializer_list<tTexSurface> records);

    void push_back(tTexSurface record);
    // Position of the first record with the name, or -1.
    int32_t Find(std::string_view name) const;
    // Whether a record is an alias.
    bool HasAliases() const { return Aliases; }

    size_t size() const { return Records.size(); }
    bool empty() const { return Records.empty(); }
    const tTexSurface& operator[](size_t position) const { return Records[position]; }
    std::vector<tTexSurface>::const_iterator begin() const { return Records.begin(); }
    std::vector<tTexSurface>::const_iterator end() const { return Records.end(); }

    void SetLoaded(size_t position, bool loaded) { Records[position].Loaded = loaded; }
    void SetFreeFileBytes(size_t position, bool free) { Records[position].FreeFileBytes = free; }

private:
    struct TNameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    std::vector<tTexSurface> Records;
    std::unordered_map<std::string, int32_t, TNameHash, std::equal_to<>> FirstPositions;
    bool Aliases = false;
};
