/*
 * Script entry points that read their Lua arguments, drop them, and hand the values to the group
 * and clip state functions, which update Groups, ClipRects and the values derived from them.
 */
#include "render/BrimTextureEngine3D.h"
#include "render/GroupState.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

// Groups and clip rectangles opened and closed by the scripts.

int TMainForm::GroupBegin(lua_State* L) {
    const int count = script::ArgCount(L);
    tGroup group;
    group.Name = script::ArgText(L, 1);
    // Arguments 2 to 8 fill these in order; missing ones keep tGroup's defaults, so a name with
    // two numbers sets only Tx and Ty.
    double* const values[] = {&group.Tx,          &group.Ty, &group.Sx, &group.Sy,
                              &group.AlphaFactor, &group.Px, &group.Py};
    for (int i = 2; i <= count && i <= 8; ++i)
        *values[i - 2] = script::ArgNumber(L, i);
    script::DropArgs(L);
    // The last pointer position is passed so BeginGroup can express the pointer in the new group's
    // coordinates.
    BeginGroup(group, double(LastPointerX), double(LastPointerY));
    return 0;
}

int TMainForm::GroupEnd(lua_State* L) {
    const std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    EndGroup(name);
    return 0;
}

int TMainForm::ClipRectBegin(lua_State* L) {
    const int count = script::ArgCount(L);
    // Without an engine there are no limits to clip to, so the call only drops its arguments.
    if (!SurfaceEngine) {
        script::DropArgs(L);
        return 0;
    }
    const TBrimSurfaceEngine3D& engine = *SurfaceEngine;
    // Windowed mode uses WSize at unit scale; full screen uses InitSize scaled to FullScreenSize,
    // so 800 × 600 shown at 1600 × 1200 gives factors 2, 2.
    tClipLimits limits{double(engine.WSize.Width), double(engine.WSize.Height), 1, 1};
    if (engine.FullScreen) {
        limits.Width = engine.InitSize.Width;
        limits.Height = engine.InitSize.Height;
        // Before the first device there is no view to scale from.
        if (engine.InitSize.Width > 0 && engine.InitSize.Height > 0) {
            limits.ScaleX = double(engine.FullScreenSize.Width) / engine.InitSize.Width;
            limits.ScaleY = double(engine.FullScreenSize.Height) / engine.InitSize.Height;
        }
    }
    // Omitted corners default to the whole view from the origin.
    double corners[4] = {0, 0, limits.Width, limits.Height};
    for (int i = 2; i <= count && i <= 5; ++i)
        corners[i - 2] = script::ArgNumber(L, i);
    const std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    BeginClipRect(name, corners[0], corners[1], corners[2], corners[3], limits);
    return 0;
}

int TMainForm::ClipRectEnd(lua_State* L) {
    const std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    EndClipRect(name);
    return 0;
}
