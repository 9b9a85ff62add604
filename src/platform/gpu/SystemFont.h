#pragma once

#include "platform/gpu/GpuDevice.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

// The system's default bold sans-serif face (fontconfig's match for a bold sans, DejaVu Sans Bold on Debian;
// Arial Bold or the bold face of the interface's sans family on Windows), rasterised with SDL2_ttf into RGBA
// pixels for the device font of the renderer.
namespace platform {

class SystemFont {
public:
    // Opens the face at the largest size whose line (ascent plus descent) is at most lineHeight pixels. A
    // face that is not bold itself is emboldened. None when no face can be opened, with the reason in
    // LastError().
    static std::unique_ptr<SystemFont> Open(int lineHeight);
    static const std::string& LastError();
    ~SystemFont();
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    // The file of the face in use.
    const std::string& FaceFile() const { return File; }
    // Pixels from one line's top to the next line's top.
    int LineHeight() const;

    // The UTF-8 text in white, each pixel's alpha its coverage. Lines break at CR LF, CR and LF, one line
    // height apart; the image is cut at maxWidth × maxHeight, and what lies beyond is never rasterised, so a
    // huge text costs no more than a full image. None when nothing would be visible (no glyph, empty text).
    std::optional<RgbaImage> Render(std::string_view utf8, int maxWidth, int maxHeight) const;

private:
    SystemFont(_TTF_Font* font, std::string file, std::vector<unsigned char> faceBytes);

    _TTF_Font* Font;
    std::string File;
    // The face's bytes when it did not come from a file; SDL_ttf reads glyphs from them as long as it lives.
    std::vector<unsigned char> FaceBytes;
};

} // namespace platform
