#include "render/TexturesSection.h"

#include <algorithm>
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

// What is wrong with a section line for its author, or nothing. Blank lines, comments and the closing brace
// of the table are expected; a line that holds a picture's fields must start with "{" and hold them all in
// their order, since each value runs to the next semicolon not yet taken.
std::string ProblemOf(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line.substr(first).starts_with("--") || line[first] == '}')
        return {};
    if (line.front() != '{')
        return "this Textures line is skipped: a picture's line starts with \"{\" in its first column";
    // The name's key is never looked for: the first seven characters are its prefix whatever they say.
    constexpr std::string_view Fields[] = {"Texture=", "PosX=", "PosY=", "Width=", "Height="};
    constexpr size_t NamePrefix = 7;
    size_t previous = NamePrefix;
    for (std::string_view field : Fields) {
        const size_t at = line.find(field);
        if (at == std::string_view::npos || at < previous)
            return "this Textures line is read wrong: its fields must be name, Texture, PosX, PosY, Width, "
                   "Height (then Rotate, Compress) in this order, each ended by \";\"";
        previous = at;
    }
    return {};
}

} // namespace

TPictureList ReadTexturesSection(const std::vector<std::string>& lines,
                                 std::vector<TSectionProblem>* problems) {
    TPictureList pictures;
    size_t start = 0;
    while (start < lines.size() && lines[start] != StartLine)
        ++start;
    const bool ended = std::find(lines.begin() + std::ptrdiff_t(std::min(start + 2, lines.size())),
                                 lines.end(), EndLine) != lines.end();
    if (problems && start < lines.size() && !ended)
        problems->push_back({start, "the Textures section has no end line \"" + EndLine +
                                        "\": every later line of the script is read as part of it"});
    // Without an end line the script's code follows the table: its lines are no pictures gone wrong.
    bool closed = false;
    for (size_t i = start + 2; i < lines.size() && lines[i] != EndLine; ++i) {
        if (problems && !closed)
            if (std::string problem = ProblemOf(lines[i]); !problem.empty())
                problems->push_back({i, std::move(problem)});
        const size_t first = lines[i].find_first_not_of(" \t");
        if (!ended && first != std::string::npos && lines[i][first] == '}') closed = true;
        if (!lines[i].empty() && lines[i].front() == '{') {
            try {
                pictures.push_back(ReadDescription(lines[i]));
            } catch (const EConvertError& error) {
                throw ETexturesLineError(error.what(), i);
            }
        }
    }
    return pictures;
}
