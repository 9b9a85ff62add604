/*
 * Opens a bold sans-serif system face with SDL_ttf at the largest size whose line fits a requested
 * height, and renders UTF-8 text as white images whose alpha is the glyphs' coverage. Render
 * rasterises each text line cut to maxWidth, then copies each line's alpha into one image at that
 * line's top, cut to maxHeight. Every font that opened holds one TTF_Init, and its destructor
 * releases it after closing the font.
 */
#include "platform/gpu/SystemFont.h"

#include "platform/gpu/SystemFontFace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Set by each failed Open and shared by all of them; a later failure overwrites it.
std::string LastErrorText;

// "\r\n", "\r" and "\n" each end a line, and the text after the last break is a line too:
// "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The bytes of the first count characters of UTF-8 text.
size_t PrefixOfCharacters(std::string_view text, int count) {
    // Continuation bytes (10xxxxxx) are skipped, and the loop stops on the lead byte of character
    // count + 1. For "aéb" and 2 it returns 3, the bytes of "aé".
    size_t i = 0;
    for (int seen = 0; i < text.size(); ++i) {
        if ((uint8_t(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == count) break;
    }
    return i;
}

} // namespace

const std::string& SystemFont::LastError() {
    return LastErrorText;
}

SystemFont::SystemFont(_TTF_Font* font, std::string file, std::vector<unsigned char> faceBytes)
    : Font(font), File(std::move(file)), FaceBytes(std::move(faceBytes)) {}

SystemFont::~SystemFont() {
    TTF_CloseFont(Font);
    TTF_Quit();
}

std::unique_ptr<SystemFont> SystemFont::Open(int lineHeight) {
    std::optional<FaceMatch> face = MatchBoldSans();
    if (!face) {
        LastErrorText = "the system has no sans-serif face";
        return nullptr;
    }
    if (TTF_Init() != 0) {
        LastErrorText = std::string("SDL_ttf does not start: ") + TTF_GetError();
        return nullptr;
    }
    int size = std::max(lineHeight, 1);
    // With no bytes in memory the face is opened from its file; otherwise it is opened from the
    // held bytes, and freesrc 1 hands the stream to SDL_ttf to close.
    TTF_Font* font =
        face->Bytes.empty()
            ? TTF_OpenFontIndex(face->File.c_str(), size, face->Index)
            : TTF_OpenFontIndexRW(SDL_RWFromConstMem(face->Bytes.data(), int(face->Bytes.size())), 1, size,
                                  face->Index);
    if (!font) {
        LastErrorText = "cannot open " + face->File + ": " + TTF_GetError();
        TTF_Quit();
        return nullptr;
    }
    // A point size at 72 dots per inch is the em in pixels; the line of a face is taller than its em.
    while (size > 1 && TTF_FontHeight(font) > lineHeight)
        TTF_SetFontSize(font, --size);
    if (!face->Bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // Moving the vector keeps its buffer, so the bytes the font was opened on live as long as the
    // font.
    return std::unique_ptr<SystemFont>(new SystemFont(font, face->File, std::move(face->Bytes)));
}

int SystemFont::LineHeight() const {
    return TTF_FontHeight(Font);
}

std::optional<RgbaImage> SystemFont::Render(std::string_view utf8, int maxWidth, int maxHeight) const {
    if (maxWidth <= 0 || maxHeight <= 0) return std::nullopt;
    // At least 1, so top always advances and the loop ends.
    const int lineHeight = std::max(LineHeight(), 1);
    struct Line {
        SDL_Surface* Pixels;
        int Top;
    };
    std::vector<Line> rendered;
    int width = 0, height = 0, top = 0;
    for (std::string_view line : SplitLines(utf8)) {
        if (top >= maxHeight) break;
        const int lineTop = top;
        top += lineHeight;
        // An empty line still adds its height, up to maxHeight, though nothing is drawn for it.
        height = std::min(top, maxHeight);
        if (line.empty()) continue;
        // Only the characters that fit, and the one cut by the right edge, are rasterised.
        std::string text(line);
        int extent = 0, count = 0;
        // count is how many characters fit in maxWidth; one more is kept for the character the
        // edge cuts. When measuring fails, the whole line is rendered.
        if (TTF_MeasureUTF8(Font, text.c_str(), maxWidth, &extent, &count) == 0)
            text.resize(PrefixOfCharacters(text, count + 1));
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(Font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        width = std::max(width, std::min(rgba->w, maxWidth));
        rendered.push_back({rgba, lineTop});
    }
    std::optional<RgbaImage> image;
    // When no line produced pixels, width stays 0 and Render returns none, even if the text had
    // empty lines.
    if (width > 0) {
        image = RgbaImage{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 255)};
        for (size_t i = 3; i < image->pixels.size(); i += 4)
            image->pixels[i] = 0;
    }
    for (const Line& line : rendered) {
        if (image) {
            // White everywhere; the glyphs' coverage becomes the alpha.
            const int columns = std::min(line.Pixels->w, width);
            // The last line may reach below height when maxHeight cut it; only its rows above that
            // are copied.
            const int rows = std::min(line.Pixels->h, height - line.Top);
            SDL_LockSurface(line.Pixels);
            for (int y = 0; y < rows; ++y) {
                const auto* source =
                    static_cast<const uint8_t*>(line.Pixels->pixels) + size_t(y) * size_t(line.Pixels->pitch);
                uint8_t* target = &image->pixels[size_t(line.Top + y) * size_t(width) * 4];
                for (int x = 0; x < columns; ++x)
                    target[x * 4 + 3] = source[x * 4 + 3];
            }
            SDL_UnlockSurface(line.Pixels);
        }
        SDL_FreeSurface(line.Pixels);
    }
    return image;
}

} // namespace platform
