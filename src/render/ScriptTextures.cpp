#include "render/TextureLoading.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

// The script functions that load and unload pictures. The work is done by the loading functions of
// render/TextureLoading.h on the main form's surface engine and picture list.

using namespace script;

int TMainForm::LoadTextures(lua_State* L) {
    int count = ArgCount(L);
    TLoadChoices choices;
    // The second argument sets both the progress and the free-bytes choice; the third overrides the latter.
    if (count >= 2) choices.Progress = ArgBoolean(L, 2), choices.FreeFileBytes = ArgBoolean(L, 2);
    if (count >= 3) choices.FreeFileBytes = ArgBoolean(L, 3);
    if (count >= 4) choices.Compress = ArgBoolean(L, 4);
    if (SurfaceEngine)
        ::LoadTextures(*SurfaceEngine, PictureList, ArgText(L, 1), choices, {LoadingMode, LoadingPercent});
    return 0;
}

int TMainForm::ReLoadTextures(lua_State* L) {
    if (SurfaceEngine) ::ReLoadTextures(*SurfaceEngine, PictureList, ArgText(L, 1));
    return 0;
}

int TMainForm::LoadPictures(lua_State* L) {
    TLoadChoices choices{ArgBoolean(L, 2), ArgBoolean(L, 3), ArgBoolean(L, 4)};
    if (SurfaceEngine)
        ::LoadPictures(*SurfaceEngine, PictureList, ArgText(L, 1), choices, {LoadingMode, LoadingPercent});
    return 0;
}

int TMainForm::ReLoadPictures(lua_State* L) {
    if (SurfaceEngine) ::ReLoadPictures(*SurfaceEngine, ArgText(L, 1));
    return 0;
}

int TMainForm::DublicateSurface(lua_State* L) {
    ::DublicateSurface(PictureList, ArgText(L, 1), ArgText(L, 2));
    return 0;
}

int TMainForm::SaveCurrentSurfaces(lua_State*) {
    if (SurfaceEngine) ::SaveCurrentSurfaces(*SurfaceEngine, PictureList);
    return 0;
}

int TMainForm::LoadAllTextures(lua_State*) {
    if (SurfaceEngine) ::LoadAllTextures(*SurfaceEngine);
    return 0;
}

// With a true flag the script receives its own argument back.
int TMainForm::SetPreLoadInMemory(lua_State* L) {
    if (ArgCount(L) < 1 || !SurfaceEngine) return 0;
    SurfaceEngine->PreLoadInMemory = ArgBoolean(L, 1);
    return SurfaceEngine->PreLoadInMemory ? 1 : 0;
}

int TMainForm::EvictManagedResources(lua_State*) {
    if (SurfaceEngine) SurfaceEngine->EvictManagedResources();
    return 0;
}

// Kept by name for the scripts that call them; they have no effect.
int TMainForm::LoadAllPNGFromPicturePath(lua_State*) {
    return 0;
}
int TMainForm::CopyAlphaChannel(lua_State*) {
    return 0;
}
int TMainForm::ConvertSurfaceToNormalMap(lua_State*) {
    return 0;
}
