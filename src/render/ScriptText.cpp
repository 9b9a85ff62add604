/*
 * Script functions that draw text with the engine's device font. DrawText takes a colour and an
 * alpha, records the request as the frame's only text and draws it; OutTextXY draws in opaque
 * white.
 */
#include "render/BrimTextureEngine3D.h"
#include "render/DeviceFont.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

// Plain system text of the scripts, drawn with the device font at back-buffer pixels.

int TMainForm::DrawText(lua_State* L) {
    const int count = script::ArgCount(L);
    // The colour defaults to white (0xFFFFFF) and the alpha to 255 when the script passes fewer
    // arguments.
    TDrawText request =
        MakeDrawText(script::ArgText(L, 1), script::ArgInteger(L, 2), script::ArgInteger(L, 3),
                     count >= 4 ? uint32_t(script::ArgInteger(L, 4)) : 0xFFFFFF,
                     count >= 5 ? script::ArgInteger(L, 5) : 255);
    script::DropArgs(L);
    FrameTexts.assign(1, request);
    if (SurfaceEngine)
        SurfaceEngine->DrawFontText(
            request.Text, PackColourFractions(request.Alpha, request.Red, request.Green, request.Blue),
            request.X, request.Y);
    return 0;
}

int TMainForm::OutTextXY(lua_State* L) {
    const std::string text = script::ArgText(L, 1);
    const int32_t x = script::ArgInteger(L, 2), y = script::ArgInteger(L, 3);
    script::DropArgs(L);
    if (SurfaceEngine) SurfaceEngine->DrawFontText(text, 0xFFFFFFFF, x, y);
    return 0;
}
