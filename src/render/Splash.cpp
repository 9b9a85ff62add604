/*
 * Script functions that load the splash pictures matching the screen into surfaces and delete them
 * again. LoadSplash records the name of each surface it creates in SplashNames, and ReLoadSplash
 * deletes those surfaces and clears the list.
 */
#include <algorithm>

#include "platform/files/FileSystem.h"
#include "render/BrimTextureEngine3D.h"
#include "render/SplashMask.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

// The splash pictures of the program folder's "Splash" folder, loaded for the screen's resolution and drawn
// full screen by the scripts (DrawPicture with "splash").

int TMainForm::LoadSplash(lua_State* L) {
    script::DropArgs(L);
    if (!SurfaceEngine || !SurfaceEngine->Device) return 0;
    TBrimSurfaceEngine3D& engine = *SurfaceEngine;
    // The list exists from here on, even when the folder is missing and nothing is loaded.
    SplashNames.emplace();
    const std::string folder = ProgramFolder + "\\Splash";
    if (!platform::DirectoryExists(folder)) return 0;
    const std::string mask =
        SplashFileMask(engine.FullScreen, engine.FullScreenSize.Width, engine.FullScreenSize.Height,
                       engine.WSize.Width, engine.WSize.Height);
    int pushed = 0;
    for (const std::string& name : platform::ListFolder(folder)) {
        if (!MatchesFileMask(name, mask) || !IsSplashPictureName(name)) continue;
        if (platform::DirectoryExists(folder + "\\" + name)) continue;
        // The loop stops when the Lua stack cannot grow, so the returned count always matches the
        // names pushed.
        if (!LuaApi.lua_checkstack(L, 1)) break;
        script::PushText(L, name);
        ++pushed;
        // The file name serves as both the surface name and the texture name.
        engine.CreateSufaceFromTexture(name, name, false, FormatKeep, false, true, TRect{0, 0, 0, 0});
        SplashNames->push_back(name);
    }
    return pushed;
}

int TMainForm::ReLoadSplash(lua_State* L) {
    script::DropArgs(L);
    if (SplashNames && SurfaceEngine)
        for (const std::string& name : *SplashNames)
            SurfaceEngine->DeleteSurface(name);
    SplashNames.reset();
    return 0;
}
