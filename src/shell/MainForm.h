#pragma once

#include <memory>
#include <string>

#include "render/TexSurface.h"
#include "scripting/Lua.h"
#include "scripting/MyLua.h"

// The hub of the engine's state: folders, the script host, the picture table and the flags the subsystems
// share. Every method in its published-method table is a global function of the scripts. The methods are
// defined with the subsystem that owns them.
class TMainForm : public TPublisher {
public:
    const TPublishedMethodTable* PublishedMethods() const override;

    // The program folder, without a trailing separator; the current folder for the whole run.
    std::string AppDir;
    // The data folder, relative to the program folder, ending in "\".
    std::string DataDir = "data\\";
    std::unique_ptr<TMyLua> ScriptHost;
    // The game title from "Game title.txt", as UTF-8.
    std::string GameTitle;
    // The picture descriptions of the script's Textures section, and the aliases added to them.
    TPictureList PictureList;

    // Script bundle loading (src/scripting/ScriptBundleLoading.cpp).
    void CreateResources_Testing();
    int LoadLuas(lua_State* L);
    int ReLoadLua(lua_State* L);
    int GetDialogList(lua_State* L);

    // The script's error box (src/scripting/ScriptErrorAlert.cpp).
    int ShowErrorAlert(lua_State* L);

    // Sound (src/sound/ScriptSound.cpp).
    int PlaySound(lua_State* L);
    int LoadSound(lua_State* L);
    int SetVolumeSound(lua_State* L);
    int InitSound(lua_State* L);
    int FreeSounds(lua_State* L);
    int StopSound(lua_State* L);
};

// Process-wide values of the main form's module.
// The name of the game's save folder and log file.
extern std::string ProjectName;
// The program folder ending in a separator, and the folder of the settings, profiles and per-game log; both
// empty until the scripts set up the save folder.
extern std::string ProgramFolder;
extern std::string SaveFolder;
