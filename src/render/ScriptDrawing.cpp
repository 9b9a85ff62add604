#include <algorithm>
#include <cstring>
#include <numbers>
#include <string_view>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/NearestName.h"
#include "foundation/QuotedValue.h"
#include "render/BrimTextureEngine3D.h"
#include "render/GroupState.h"
#include "render/PictureKeys.h"
#include "render/ScriptNumbers.h"
#include "render/TextureLoading.h"
#include "scripting/ScriptArgs.h"
#include "shell/GameClock.h"
#include "shell/MainForm.h"

// The drawing functions of the scripts: pictures with named options, lines and filled rectangles, closed
// outlines and triangles. Every alpha but the outline's is multiplied by the group alpha.

namespace {

// Sub-rectangle values beyond any texture are held here, so the engine's sums stay within 32 bits.
constexpr int32_t SubRectLimit = 1 << 24;

// The key at position p. A key ends at its first zero byte, as every text the scripts pass does; only a text
// that names no key is looked at for one, as DrawPicture reads ten or more keys per call.
TPictureKey KeyAt(lua_State* L, int p) {
    size_t length = 0;
    const char* text = LuaApi.lua_tolstring(L, p, &length);
    if (!text) return TPictureKey::Other;
    const TPictureKey key = PictureKeyOf(text, length);
    if (key != TPictureKey::Other) return key;
    const size_t untilZero = std::strlen(text);
    return untilZero == length ? key : PictureKeyOf(text, untilZero);
}

struct TPictureOptions {
    // The picture name inside the script's text, which the call's arguments keep alive until it returns.
    std::string_view Src;
    bool HasSrc = false;
    double X = 0, Y = 0;
    uint8_t Alpha = 255;
    uint32_t Colour = 0xFFFFFF;
    uint8_t ColourPower = 0;
    uint8_t OutputMode = 0;
    double Angle = 0;
    double ScaleX = 1, ScaleY = 1;
    double TransX = -1, TransY = -1;
    bool Filter = false;
    TSubRect Rect;
    bool Splash = false;
};

// A number option; NaN and infinities leave the option at its default.
void ReadNumber(lua_State* L, int p, double& option) {
    const double value = script::ArgNumber(L, p);
    if (std::isfinite(value)) option = value;
}

void WarnUnknownKey(lua_State* L, int p) {
    const int type = LuaApi.lua_type(L, p);
    AuthorWarnings.Warn(type == LUA_TSTRING ? "DrawPicture: unknown key " + QuotedValue(script::ArgText(L, p))
                                            : "DrawPicture: argument " + std::to_string(p) + " is " +
                                                  LuaApi.lua_typename(L, type) + " where a key is expected");
}

TPictureOptions ReadPictureOptions(lua_State* L) {
    TPictureOptions o;
    const int count = script::ArgCount(L);
    int p = 1;
    do {
        const TPictureKey key = KeyAt(L, p);
        const int v = p + 1;
        switch (key) {
        case TPictureKey::Src:
            o.Src = script::ArgTextView(L, v);
            o.HasSrc = true;
            break;
        case TPictureKey::X:
            ReadNumber(L, v, o.X);
            break;
        case TPictureKey::Y:
            ReadNumber(L, v, o.Y);
            break;
        case TPictureKey::Alpha:
            o.Alpha = uint8_t(RoundedLowBits(script::ArgNumber(L, v), 255));
            break;
        case TPictureKey::Color:
            o.Colour = RoundedLowBits(script::ArgNumber(L, v), 0xFFFFFF);
            break;
        case TPictureKey::ColorPower:
            o.ColourPower = uint8_t(RoundedLowBits(script::ArgNumber(L, v), 0));
            break;
        case TPictureKey::OutputMode:
            o.OutputMode = uint8_t(RoundedLowBits(script::ArgNumber(L, v), 0));
            break;
        case TPictureKey::Angle:
            ReadNumber(L, v, o.Angle);
            break;
        case TPictureKey::ScaleX:
            ReadNumber(L, v, o.ScaleX);
            break;
        case TPictureKey::ScaleY:
            ReadNumber(L, v, o.ScaleY);
            break;
        case TPictureKey::TransX:
            ReadNumber(L, v, o.TransX);
            break;
        case TPictureKey::TransY:
            ReadNumber(L, v, o.TransY);
            break;
        case TPictureKey::Filter:
            o.Filter = script::ArgBoolean(L, v);
            break;
        case TPictureKey::Rect:
            o.Rect = TRect{RoundedWithin(script::ArgNumber(L, v), SubRectLimit),
                           RoundedWithin(script::ArgNumber(L, v + 1), SubRectLimit),
                           RoundedWithin(script::ArgNumber(L, v + 2), SubRectLimit),
                           RoundedWithin(script::ArgNumber(L, v + 3), SubRectLimit)};
            p += 3;
            break;
        case TPictureKey::Splash:
            o.Splash = script::ArgBoolean(L, v);
            break;
        case TPictureKey::Dest:
        case TPictureKey::Bump:
            // The drawing target and a bump map: games pass them, and the one screen target leaves nothing
            // for them to choose.
            break;
        case TPictureKey::Other:
            WarnUnknownKey(L, p);
            break;
        }
        p += 2;
    } while (p <= count);
    return o;
}

// The name of the picture to draw for the name a script gives: the picture an alias stands for, else the
// name itself. The first record with the name decides; a list without aliases needs no look-up at all.
std::string_view DrawnName(const TPictureList& pictures, std::string_view name) {
    if (!pictures.HasAliases()) return name;
    const int32_t record = pictures.Find(name);
    if (record < 0) return name;
    const int32_t link = pictures[size_t(record)].Link;
    return link >= 0 && size_t(link) < pictures.size() ? std::string_view(pictures[size_t(link)].Name) : name;
}

// The engine's warning of a picture that is not there; the author reads why, and the name meant where one is
// spelt close to it.
void WarnOfMissingPicture(const TBrimSurfaceEngine3D& engine, const TPictureList& pictures,
                          std::string_view name) {
    std::string author;
    if (const int32_t record = pictures.Find(name); record >= 0) {
        author = "DrawPicture: the picture " + QuotedValue(name) + " is not loaded: LoadTextures(\"" +
                 pictures[size_t(record)].Texture + "\") loads the pictures of its atlas";
    } else {
        std::vector<std::string> names;
        for (const tTexSurface& picture : pictures)
            names.push_back(picture.Name);
        for (const TBrimSurface& surface : engine.Surfaces)
            names.push_back(surface.Name);
        author = "DrawPicture: there is no picture " + QuotedValue(name);
        if (std::optional<std::string> nearest = NearestName(name, names))
            author += " (did you mean \"" + *nearest + "\"?)";
    }
    LogEngine->LogWarning(
        "TBrimSurfaceEngine3D.Draw(" + std::string(name) + ",...) - Src Surface does not exists!", author);
}

// An alpha of the scripts times the group alpha, rounded (halves to even), low 8 bits.
uint8_t WithGroupAlpha(double alpha) {
    return uint8_t(RoundedLowBits(alpha * GroupAlpha, 0));
}

} // namespace

int TMainForm::DrawPicture(lua_State* L) {
    if (!TitleTimeRecorded) {
        TitleTimeRecorded = true;
        FpsMaxStart = uint32_t(ReadGameTime());
        LogEngine->LogHint("ShowTitleTime start");
    }
    // The arguments stay on the stack until the call returns (it has no results): the name is read in place.
    TPictureOptions o = ReadPictureOptions(L);
    if (!o.HasSrc) [[unlikely]] {
        AuthorWarnings.Warn("DrawPicture without the key \"src\" draws nothing");
        return 0;
    }
    if (o.Alpha == 0 || !SurfaceEngine) return 0;
    TBrimSurfaceEngine3D& engine = *SurfaceEngine;

    const std::string_view name = DrawnName(PictureList, o.Src);
    if (o.ColourPower == 255) o.ColourPower = 254;

    double contextX = GroupContext.Sx, contextY = GroupContext.Sy;
    bool splash = false;
    if (o.Splash) {
        const int32_t t = engine.FindTexture(name);
        // A texture of no size (not created) has nothing to scale to.
        if (t >= 0 && engine.Textures[size_t(t)].Width > 0 && engine.Textures[size_t(t)].Height > 0) {
            splash = true;
            const double tw = engine.Textures[size_t(t)].Width, th = engine.Textures[size_t(t)].Height;
            if (!engine.FullScreen) {
                contextX = engine.WindowSizeCopy.Width / tw;
                contextY = engine.WindowSizeCopy.Height / th;
            } else if (engine.GameSize.Height <= 600) {
                contextX = 1024 / tw;
                contextY = 768 / th;
            } else {
                contextX = engine.GameSize.Width / tw;
                contextY = engine.GameSize.Height / th;
            }
        }
    }
    if (o.ScaleX != 1 || o.ScaleY != 1 || o.Angle != 0) o.Filter = true;
    if (splash) {
        // The splash covers the screen from the origin: the groups open now are dropped for good.
        Groups.assign(1, tGroup{"splash", 0, 0, contextX, contextY, 1.0, 0, 0});
        CurrentGroup = 0;
    }
    if (!engine.Draw(name, WithGroupAlpha(o.Alpha), o.X, o.Y, o.Angle * 180 / std::numbers::pi, o.ScaleX,
                     o.ScaleY, o.Colour, o.ColourPower, o.OutputMode, o.Rect, contextX, contextY, o.TransX,
                     o.TransY, o.Filter))
        WarnOfMissingPicture(engine, PictureList, name);
    if (splash) Groups.clear();

    if (ShowDebugInfo) {
        const int32_t s = engine.FindSurface(name);
        if (s >= 0) {
            const int32_t texture = engine.Surfaces[size_t(s)].Texture;
            if (std::find(FrameTextures.begin(), FrameTextures.end(), texture) == FrameTextures.end())
                FrameTextures.push_back(texture);
        }
    }
    return 0;
}

int TMainForm::DrawLine(lua_State* L) {
    const int count = script::ArgCount(L);
    const double x1 = script::ArgNumber(L, 1), y1 = script::ArgNumber(L, 2);
    const double x2 = script::ArgNumber(L, 3), y2 = script::ArgNumber(L, 4);
    const uint32_t colour = count >= 5 ? uint32_t(script::ArgInteger(L, 5)) : 255;
    const int32_t alpha = count >= 6 ? script::ArgInteger(L, 6) & 255 : 255;
    const bool filled = script::ArgBoolean(L, 7);
    script::DropArgs(L);
    if (SurfaceEngine && AllFinite(x1, y1, x2, y2))
        SurfaceEngine->PaintLine(WithGroupAlpha(alpha), colour, x1, y1, x2, y2, filled);
    return 0;
}

int TMainForm::DrawPoligon(lua_State* L) {
    TPoints points;
    StrToPoints(script::ArgText(L, 1), points);
    const uint32_t colour = script::ArgCount(L) >= 2 ? uint32_t(script::ArgInteger(L, 2)) : 255;
    script::DropArgs(L);
    if (points.size() < 2 || !SurfaceEngine) return 0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        SurfaceEngine->PaintLine(255, colour, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y,
                                 false);
    SurfaceEngine->PaintLine(255, colour, points.front().X, points.front().Y, points.back().X,
                             points.back().Y, false);
    return 0;
}

int TMainForm::DrawTriangle(lua_State* L) {
    const int count = script::ArgCount(L);
    double corners[6];
    for (int i = 0; i < 6; ++i)
        corners[i] = script::ArgNumber(L, i + 1);
    const uint32_t colour1 = count >= 7 ? uint32_t(script::ArgInteger(L, 7)) : 255;
    const int32_t alpha1 = count >= 8 ? script::ArgInteger(L, 8) & 255 : 255;
    const bool filled = script::ArgBoolean(L, 9);
    const uint32_t colour2 = count >= 10 ? uint32_t(script::ArgInteger(L, 10)) : colour1;
    const int32_t alpha2 = count >= 11 ? script::ArgInteger(L, 11) & 255 : alpha1;
    const uint32_t colour3 = count >= 12 ? uint32_t(script::ArgInteger(L, 12)) : colour1;
    const int32_t alpha3 = count >= 13 ? script::ArgInteger(L, 13) & 255 : alpha1;
    std::string picture;
    double texels[6] = {0, 0, 0, 0, 0, 0};
    if (count >= 20) {
        picture = script::ArgText(L, 14);
        for (int i = 0; i < 6; ++i)
            texels[i] = script::ArgNumber(L, 15 + i);
    }
    const int32_t blend = count >= 21 ? script::ArgInteger(L, 21) : 0;
    script::DropArgs(L);
    if (!SurfaceEngine || !AllFinite(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5],
                                     texels[0], texels[1], texels[2], texels[3], texels[4], texels[5]))
        return 0;
    SurfaceEngine->PaintTriangle(WithGroupAlpha(alpha1), colour1, corners[0], corners[1], corners[2],
                                 corners[3], corners[4], corners[5], filled, WithGroupAlpha(alpha2),
                                 WithGroupAlpha(alpha3), colour2, colour3, picture, texels[0], texels[1],
                                 texels[2], texels[3], texels[4], texels[5], blend);
    return 0;
}
