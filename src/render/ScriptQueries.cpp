/*
 * Script functions of the main form that answer hit tests on pictures and report picture sizes and
 * the mass centre of a point list. Each one reads its arguments, drops them from the Lua stack,
 * pushes its results and returns how many it pushed. InsidePicture turns the script's point and
 * picture position into an offset inside the picture. It passes that offset, with a rounded radius
 * and threshold, to GetAlphaFromSurf, which finds the surface and asks its texture's alpha plane.
 */
#include <tuple>
#include <utility>

#include "foundation/BrimLogEngine.h"
#include "render/BrimTextureEngine3D.h"
#include "render/PictureQueries.h"
#include "render/ScriptNumbers.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

// The scripts' hit tests and picture sizes.

namespace {

// Radius and threshold beyond these change no answer.
constexpr int32_t QueryLimit = 1 << 30;

} // namespace

bool TMainForm::GetAlphaFromSurf(const std::string& name, int64_t x, int64_t y, int32_t radius,
                                 int32_t threshold) {
    if (!SurfaceEngine) return false;
    TBrimSurfaceEngine3D& engine = *SurfaceEngine;
    // An unknown name, a missing engine or texture, or a device size of 0 answers false.
    const int32_t s = engine.FindSurface(name);
    if (s < 0) return false;
    const TBrimSurface& surface = engine.Surfaces[size_t(s)];
    // x and y address the texels as stored: a rotated picture shows texel (right - y, top + x) at (x, y).
    if (surface.Rotated) std::tie(x, y) = std::pair(int64_t(surface.Width) - y, x);
    // This check runs after the rotation swap, so on a rotated surface 100 wide the point (10, 20)
    // is checked as (80, 10).
    if (!WithinReach(surface.Width, surface.Height, x, y, radius)) return false;
    if (surface.Texture < 0 || size_t(surface.Texture) >= engine.Textures.size()) return false;
    const platform::GpuTextureId texture = engine.Textures[size_t(surface.Texture)].Texture;
    if (!engine.Device || texture == 0 || engine.Device->TextureSize(texture).first == 0) return false;
    const TAlphaPlane* alpha = engine.TextureAlpha(surface.Texture);
    // A loaded texture without an alpha plane is logged and counted as a hit.
    if (!alpha) {
        LogEngine->LogError("TGame.GetAlphaFromSurf(" + name + ", " + std::to_string(x) + ", " +
                            std::to_string(y) + ")");
        return true;
    }
    return AlphaAboveNear(*alpha, surface.Rect, x, y, radius, threshold);
}

int TMainForm::InsideRect(lua_State* L) {
    const bool inside =
        InsideRectangle(script::ArgInteger(L, 1), script::ArgInteger(L, 2), script::ArgInteger(L, 3),
                        script::ArgInteger(L, 4), script::ArgInteger(L, 5), script::ArgInteger(L, 6));
    // Dropping the arguments first leaves the answer as the only value on the stack, and the
    // return of 1 tells Lua to take it.
    script::DropArgs(L);
    script::PushBoolean(L, inside);
    return 1;
}

int TMainForm::InsidePicture(lua_State* L) {
    const int count = script::ArgCount(L);
    const std::string name = script::ArgText(L, 1);
    // This is the offset of the point from the picture's position: a picture at 100 and a point at
    // 130 give 30.
    const int64_t x = int64_t(script::ArgInteger(L, 4)) - script::ArgInteger(L, 2);
    const int64_t y = int64_t(script::ArgInteger(L, 5)) - script::ArgInteger(L, 3);
    // The radius defaults to 10 and the threshold to 102 when the script leaves them out; both
    // pass through RoundedWithin with QueryLimit.
    const int32_t radius = RoundedWithin(count >= 6 ? script::ArgNumber(L, 6) : 10, QueryLimit);
    const int32_t threshold = RoundedWithin(count >= 7 ? script::ArgNumber(L, 7) : 102, QueryLimit);
    script::DropArgs(L);
    script::PushBoolean(L, GetAlphaFromSurf(name, x, y, radius, threshold));
    return 1;
}

int TMainForm::GetPictureSize(lua_State* L) {
    const std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    // Both sizes start at 0, so without an engine the script gets 0 and 0.
    int32_t width = 0, height = 0;
    if (SurfaceEngine) SurfaceEngine->GetSurfaceSize(name, width, height);
    script::PushNumber(L, width);
    script::PushNumber(L, height);
    return 2;
}

int TMainForm::GetMassCenter(lua_State* L) {
    TPoints points;
    StrToPoints(script::ArgText(L, 1), points);
    script::DropArgs(L);
    const TPoint centre = MassCenter(points);
    script::PushNumber(L, centre.X);
    script::PushNumber(L, centre.Y);
    return 2;
}

int TMainForm::SetPictureWidth(lua_State* L) {
    script::DropArgs(L);
    script::PushBoolean(L, false);
    return 1;
}

int TMainForm::GetPictureWidth(lua_State* L) {
    script::DropArgs(L);
    script::PushBoolean(L, false);
    script::PushNumber(L, 0);
    return 2;
}
