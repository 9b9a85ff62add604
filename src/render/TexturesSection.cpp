#include "render/TexturesSection.h"

#include <string_view>

#include "foundation/SFunctions.h"
#include "foundation/TextConversions.h"

namespace {

const std::string StartLine = "-- START Textures.lua";
const std::string EndLine = "-- END Textures.lua";

// Reads the fields of one description line in order. Each key is found at its first occurrence in the line;
// its value runs to the first semicolon not yet consumed by an earlier field.
class TDescriptionReader {
public:
    explicit TDescriptionReader(std::string_view line) : FLine(line) {}

    // The name: after the seven-character prefix, up to the closing quote before the first semicolon.
    std::string Name() { return Slice(7, ConsumeSemicolon(), 1); }

    // The value after the key; false when the line does not hold the key. A quoted value loses its quotes.
    bool Value(std::string_view key, bool quoted, std::string& value) {
        size_t at = FLine.find(key);
        if (at == std::string_view::npos) return false;
        value = Slice(at + key.size() + (quoted ? 1 : 0), ConsumeSemicolon(), quoted ? 1 : 0);
        return true;
    }

private:
    size_t ConsumeSemicolon() {
        size_t semicolon = FLine.find(';', FConsumed);
        if (semicolon == std::string_view::npos) return semicolon;
        FConsumed = semicolon + 1;
        return semicolon;
    }

    // The text from `from` to `end` less `trim` characters; empty when that is no text.
    std::string Slice(size_t from, size_t end, size_t trim) const {
        if (end == std::string_view::npos || end < from + trim) return {};
        return std::string(FLine.substr(from, end - trim - from));
    }

    std::string_view FLine;
    size_t FConsumed = 0;
};

tTexSurface ReadDescription(std::string_view line) {
    tTexSurface picture;
    TDescriptionReader reader(line);
    picture.Name = reader.Name();
    std::string value;
    if (reader.Value("Texture=", true, value)) picture.Texture = value;
    if (reader.Value("PosX=", false, value)) picture.PosX = StrToIntOrZero(value);
    if (reader.Value("PosY=", false, value)) picture.PosY = StrToIntOrZero(value);
    if (reader.Value("Width=", false, value)) picture.Width = StrToIntOrZero(value);
    if (reader.Value("Height=", false, value)) picture.Height = StrToIntOrZero(value);
    if (reader.Value("Rotate=", false, value)) picture.Rotate = StrToBool(value);
    if (reader.Value("Compress=", false, value)) picture.Compress = StrToBool(value);
    return picture;
}

} // namespace

TPictureList ReadTexturesSection(const std::vector<std::string>& lines) {
    TPictureList pictures;
    size_t start = 0;
    while (start < lines.size() && lines[start] != StartLine)
        ++start;
    for (size_t i = start + 2; i < lines.size() && lines[i] != EndLine; ++i)
        if (!lines[i].empty() && lines[i].front() == '{') pictures.push_back(ReadDescription(lines[i]));
    return pictures;
}
