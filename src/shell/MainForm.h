#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/SFunctions.h"
#include "persist/AssArray.h"
#include "platform/window/GameWindow.h"
#include "platform/window/WindowEvents.h"
#include "render/BrimTextureEngine3D.h"
#include "render/DeviceFont.h"
#include "render/TexSurface.h"
#include "scripting/Lua.h"
#include "scripting/MyLua.h"
#include "shell/WindowGeometry.h"

class CD3DApplication;

// The hub of the engine's state: folders, the script host, the picture table and the flags the subsystems
// share. Every method in its published-method table is a global function of the scripts. The methods are
// defined with the subsystem that owns them.
class TMainForm : public TPublisher {
public:
    const TPublishedMethodTable* PublishedMethods() const override;

    // The program folder, without a trailing separator; the current folder for the whole run.
    std::string AppDir;
    // The game's own command-line arguments: the program's arguments without the host's options.
    std::vector<std::string> GameArguments;
    // The data folder, relative to the program folder, ending in "\".
    std::string DataDir = "data\\";
    // The renderer; created by FormCreate without a device, replaced when the resolution changes.
    std::unique_ptr<TBrimSurfaceEngine3D> SurfaceEngine;
    std::unique_ptr<TMyLua> ScriptHost;
    // The application object that made the form, and its game window (none before the window exists).
    CD3DApplication* Application = nullptr;
    platform::GameWindow* WindowHandle = nullptr;
    // The game title from "Game title.txt", as UTF-8.
    std::string GameTitle;
    // The picture descriptions of the script's Textures section, and the aliases added to them.
    TPictureList PictureList;

    // The desktop's panel strip; only its height is used.
    TRect TaskbarRect{0, 0, 0, 0};
    // The window size asked for on the command line.
    int32_t RequestedWindowWidth = 0;
    int32_t RequestedWindowHeight = 0;
    // The command line's parameter text and short name, handed to the scripts with A_Init.
    std::string CmdParamText;
    std::string CmdShortName;
    // The game parameters, the defaults read from the program folder while the parameters are set up, and the
    // profiles; none until the scripts call CreateAppDataFolder.
    std::unique_ptr<tAssArray> Params;
    std::unique_ptr<tAssArray> ParamDefaults;
    std::unique_ptr<tAssArray> Profiles;
    // 1 in full screen, 0 in a window.
    int32_t FullScreenMode = 0;
    // The game draws its own pointer, so the system pointer is hidden over the game.
    bool CustomCursor = false;
    bool DebugMode = false;
    bool ShowDebugInfo = false;
    bool Paused = false;
    // Game time at which the pause began, and the length of the last pause in milliseconds.
    uint32_t PauseStart = 0;
    uint32_t LastPauseLength = 0;
    // 1 while this form has the system pointer shown.
    int32_t CursorShown = 1;
    // The survey shortcut was opened in this run.
    bool SurveyShown = false;
    bool LoadingMode = false;
    // The scripts called SetSystemResolution at least once.
    bool ResolutionSet = false;
    int32_t LoadingPercent = 0;
    double FpsMax = 0;
    // Game time of the first picture drawn; 0 while no measuring window is open.
    uint32_t FpsMaxStart = 0;
    // The first picture of the run has been drawn and its game time recorded (which may be 0).
    bool TitleTimeRecorded = false;
    std::string CurrentBackName;
    // The per-frame lists: positions of the textures drawn in the frame (kept while the debug overlay is on),
    // and the frame's text request (the last DrawText).
    std::vector<int32_t> FrameTextures;
    std::vector<TDrawText> FrameTexts;
    // The last pointer position sent to the scripts.
    long double LastPointerX = 0;
    long double LastPointerY = 0;
    // The names of the splash pictures LoadSplash loaded; none before the first call.
    std::optional<std::vector<std::string>> SplashNames;
    // What the scripts last passed to SetFormCaption; nothing reads it.
    std::string FormCaption;
    // The scripts' own log file, bound by InitLogFile; empty while unbound.
    std::string ScriptLogFile;
    // The names of the per-game logs the game opened, and those a game started again (--watch) may open once
    // more as its own.
    std::set<std::string> GameLogs;
    std::set<std::string> LogsBeforeRestart;
    // What the scripts last passed to SetoffsetXY; nothing reads it.
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;

    // Start-up, folders and configuration (src/shell/MainFormStartup.cpp).
    void FormCreate();
    void FormActivate();
    void FormPaint();
    std::string GetMyDoc();
    void ParseParameters();
    void ParseParametersFromConfig();
    void ParseParametersFromParamStr();
    int CreateAppDataFolder(lua_State* L);
    // Sets ProgramFolder and SaveFolder for ProjectName, creating the save folder under the user's
    // application data, and makes the per-game log there the default log file. Throws std::system_error when
    // the folder cannot be created.
    void SetUpSaveFolder();
    int GetCurrentLanguage(lua_State* L);
    int SetFormCaption(lua_State* L);

    // Input routing, pause, the pointer and shortcuts (src/shell/MainFormInput.cpp).
    void FormKeyDown(int32_t key, int32_t character);
    void FormMouseDown(platform::MouseButton button, int32_t x, int32_t y);
    void FormMouseUp(platform::MouseButton button, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseWheel(int32_t wheelWord);
    void Pause();
    void RePause();
    void Call_Pause();
    void Call_RePause(int32_t pauseLength);
    void showcursor(bool show);
    void OpenUrlByString(const std::string& text);
    void WOptions_OK_MouseUp_fromCode();
    void SaveGameBeforeGame();
    // A client position of the game window in game coordinates.
    TGamePoint GamePoint(int32_t x, int32_t y) const;
    int SetCursor(lua_State* L);
    int AppChangeCustomCursor(lua_State* L);
    int SetoffsetXY(lua_State* L);
    int OpenUrl(lua_State* L);
    int WSurvey_BOk(lua_State* L);
    [[noreturn]] int QuitGame(lua_State* L);

    // Display modes and window mode (src/shell/MainFormDisplay.cpp).
    int GetSystemResolution(lua_State* L);
    int GetWindowSize(lua_State* L);
    int SetSystemResolution(lua_State* L);
    int AppChangeWindowMode(lua_State* L);
    void ChangeWindowMode();
    void Call_A_ChangeResolution();
    [[noreturn]] void ErrorGraphicsMode();
    // A full-screen game window stays above every other window, so it is hidden before a message box is
    // shown; true when it was.
    bool HideFullScreenWindow();

    // The frame step (src/shell/MainFormFrame.cpp).
    void AppIdle();
    void Draw();
    void DrawDebugOverlay();
    bool LowBitsInHistory();
    int LowBitsInHistoryForLua(lua_State* L);
    int LowFPSForLua(lua_State* L);
    int SetCurrentBack(lua_State* L);

    // Parameters and profiles (src/persist/ScriptParams.cpp).
    int GetParamsFromCode(lua_State* L);
    int SetParamsToCode(lua_State* L);
    int GetProfileFromCode(lua_State* L);
    int SetProfileToCode(lua_State* L);
    int SetProfileParam(lua_State* L);

    // Data files and bonus content (src/persist/ScriptDataFiles.cpp).
    int DataFromFile(lua_State* L);
    int DataToFile(lua_State* L);
    int SaveFile(lua_State* L);

    // Conversions (src/persist/ScriptConversions.cpp).
    int CryptStr(lua_State* L);
    int DecryptStr(lua_State* L);
    int GetMD5(lua_State* L);
    int GetDeviceID(lua_State* L);
    int NumberToDate(lua_State* L);
    int DateToNumber(lua_State* L);
    int CodesToUTF8(lua_State* L);
    int UTF8ToCodes(lua_State* L);

    // The scripts' own log file (src/persist/ScriptLogFile.cpp).
    int InitLogFile(lua_State* L);
    int WriteToLogFile(lua_State* L);

    // Script bundle loading (src/scripting/ScriptBundleLoading.cpp).
    void CreateResources_Testing();
    // The game started again from its files, for an author who changed them (--watch): a fresh script host
    // runs the script read again, pictures and sounds are dropped so that the script's loads read their files
    // again, and A_Init runs again. A script that does not load changes nothing: its report is returned. An
    // error of the new game's A_Init is thrown as any script error.
    std::optional<std::string> ReloadGame();
    // A script host with the main form's methods published, created with the program folder current so that
    // it binds the Lua runtime from there.
    std::unique_ptr<TMyLua> NewScriptHost();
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

    // Texture and picture loading (src/render/ScriptTextures.cpp).
    int LoadAllPNGFromPicturePath(lua_State* L);
    int LoadPictures(lua_State* L);
    int ReLoadPictures(lua_State* L);
    int SaveCurrentSurfaces(lua_State* L);
    int LoadTextures(lua_State* L);
    int ReLoadTextures(lua_State* L);
    int EvictManagedResources(lua_State* L);
    int SetPreLoadInMemory(lua_State* L);
    int LoadAllTextures(lua_State* L);
    int CopyAlphaChannel(lua_State* L);
    int ConvertSurfaceToNormalMap(lua_State* L);
    int DublicateSurface(lua_State* L);

    // Drawing (src/render/ScriptDrawing.cpp).
    int DrawPicture(lua_State* L);
    int DrawLine(lua_State* L);
    int DrawPoligon(lua_State* L);
    int DrawTriangle(lua_State* L);

    // Groups and clip rectangles (src/render/ScriptGroups.cpp).
    int GroupBegin(lua_State* L);
    int GroupEnd(lua_State* L);
    int ClipRectBegin(lua_State* L);
    int ClipRectEnd(lua_State* L);

    // Text (src/render/ScriptText.cpp).
    int DrawText(lua_State* L);
    int OutTextXY(lua_State* L);

    // Picture queries (src/render/ScriptQueries.cpp).
    // Whether a texel of the picture within radius of (x, y), in picture coordinates, has an alpha above the
    // threshold; a native call only: the scripts reach it through InsidePicture.
    bool GetAlphaFromSurf(const std::string& name, int64_t x, int64_t y, int32_t radius, int32_t threshold);
    int InsideRect(lua_State* L);
    int InsidePicture(lua_State* L);
    int GetPictureSize(lua_State* L);
    int GetMassCenter(lua_State* L);
    int SetPictureWidth(lua_State* L);
    int GetPictureWidth(lua_State* L);

    // Splash pictures (src/render/Splash.cpp).
    int LoadSplash(lua_State* L);
    int ReLoadSplash(lua_State* L);

    // Web requests, the post protocol's codings and opening a web page (src/net/ScriptPost.cpp).
    int PostUrl(lua_State* L);
    int CryptPOST(lua_State* L);
    int DecryptPOST(lua_State* L);
    int DepostNZip(lua_State* L);
    int JumpUrl(lua_State* L);
};

// Process-wide values of the main form's module.
// The name of the game's save folder and log file.
extern std::string ProjectName;
// The program folder ending in a separator, and the folder of the settings, profiles and per-game log; both
// empty until the scripts set up the save folder.
extern std::string ProgramFolder;
extern std::string SaveFolder;
// The user's documents folder, where bonus content is copied; set by CreateAppDataFolder.
extern std::string DocumentsFolder;
// Frame statistics: frame steps since the last measurement, the statistics time of that measurement, and the
// frames per second it gave.
extern uint32_t FrameCount;
extern uint32_t LastFpsTime;
extern double Fps;
