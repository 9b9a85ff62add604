#include "platform/gpu/SystemFontFace.h"

#include <windows.h>

#include "platform/system/WindowsText.h"

namespace platform {

std::optional<FaceMatch> MatchBoldSans() {
    // A bold font without a face name, as the device font of the Windows host asked for: the system chooses
    // the face (Arial on Windows, whatever the font configuration maps it to under Wine) and gives its file's
    // bytes.
    LOGFONTW request{};
    request.lfHeight = -32;
    request.lfWeight = FW_BOLD;
    request.lfCharSet = DEFAULT_CHARSET;
    request.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HFONT font = CreateFontIndirectW(&request);
    HDC context = CreateCompatibleDC(nullptr);
    if (!font || !context) {
        if (font) DeleteObject(font);
        if (context) DeleteDC(context);
        return std::nullopt;
    }
    HGDIOBJ previous = SelectObject(context, font);
    // A face of a collection (.ttc) is read as the whole collection, whose first face SDL_ttf then opens.
    constexpr DWORD CollectionTag = 0x66637474; // "ttcf" as the system reads table tags
    DWORD table = CollectionTag;
    DWORD size = GetFontData(context, table, 0, nullptr, 0);
    if (size == GDI_ERROR) {
        table = 0;
        size = GetFontData(context, table, 0, nullptr, 0);
    }
    std::optional<FaceMatch> face;
    if (size != GDI_ERROR && size > 0) {
        FaceMatch match;
        match.Bytes.resize(size);
        if (GetFontData(context, table, 0, match.Bytes.data(), size) == size) {
            wchar_t name[LF_FACESIZE] = {};
            int length = GetTextFaceW(context, LF_FACESIZE, name);
            TEXTMETRICW metrics{};
            GetTextMetricsW(context, &metrics);
            match.File = (length > 0 ? Narrow(name) : std::string("?")) + " (system font)";
            // The first face of a collection may be another weight; emboldening is left to SDL_ttf then.
            match.Bold = table == 0 && metrics.tmWeight >= FW_BOLD;
            face = std::move(match);
        }
    }
    SelectObject(context, previous);
    DeleteObject(font);
    DeleteDC(context);
    return face;
}

} // namespace platform
