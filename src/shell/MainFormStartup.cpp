#include "foundation/BrimLogEngine.h"
#include "foundation/BrimParser.h"
#include "foundation/Random.h"
#include "foundation/Shutdown.h"
#include "foundation/TextLines.h"
#include "persist/StoreKey.h"
#include "platform/files/FolderLock.h"
#include "platform/files/FileSystem.h"
#include "platform/files/UserFolders.h"
#include "platform/window/DisplayModes.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Taskbar.h"
#include "render/CodePageText.h"
#include "render/GroupState.h"
#include "scripting/ScriptArgs.h"
#include "shell/GameClock.h"
#include "shell/MainForm.h"
#include "shell/ViewerArguments.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

std::string DocumentsFolder;

namespace {

// Keys of the game parameters that are never written back to the player's file.
const char* const UnsavedParams[] = {"cheatmode",
                                     "HintRestorationTimeCheat",
                                     "SkipFirstMovie",
                                     "DebugMode",
                                     "SkipRestorationExpertTime",
                                     "HintRestorationExpertTime",
                                     "SkipRestorationCasualTime",
                                     "DetalizationMode",
                                     "HintRestorationCasualTime",
                                     "SkipRestorationTime",
                                     "HintRestorationTime"};

void SetEveryValue(tAssArray& store, const std::string& key, const std::string& value) {
    for (tAssArray::TItem& item : store.Items)
        if (item.Key == key) item.Value = value;
}

std::string TrimBlanks(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && static_cast<unsigned char>(text[start]) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(start, end - start);
}

// The save folders of this process, each held until the process ends, so that no other running copy of the
// game writes there too.
std::vector<platform::FolderLock> HeldSaveFolders;

// Takes SaveFolder for this process. When another running copy of the game holds it, that copy is the
// player's game: this one says so and ends before it writes anything there, its log included.
void TakeSaveFolder() {
    for (const platform::FolderLock& held : HeldSaveFolders)
        if (held.Folder() == SaveFolder) return;
    platform::FolderLock lock;
    if (!lock.Take(SaveFolder)) {
        platform::ShowErrorBox(ProjectName, "The game is already running.");
        ShutDown(0);
    }
    HeldSaveFolders.push_back(std::move(lock));
}

} // namespace

void TMainForm::FormCreate() {
    if (std::optional<platform::ScreenRect> strip = platform::TaskbarRect())
        TaskbarRect = {strip->left, strip->top, strip->right, strip->bottom};
    SurveyShown = false;
    CursorShown = 1;
    Paused = false;
    LastPauseLength = 0;
    LoadingPercent = 0;
    LoadingMode = false;
    ShowDebugInfo = false;
    GameStartTick = GameTick();
    LoadingStartTick = 0;
    ResetGroupState();
    FullScreenMode = 0;
    // The system pointer ends hidden, whatever state it was in.
    showcursor(true);
    showcursor(false);
    // The first read fixes the clock's epoch value.
    ReadGameTime();
    ReadGameTime();
    Random::Randomize();
    platform::SetCurrentFolder(AppDir);
    DataDir = "data\\";
    if (!platform::DirectoryExists("data\\") && platform::DirectoryExists("..\\bin\\data\\"))
        DataDir = "..\\bin\\data\\";
    platform::DisplayMode screen = platform::DesktopDisplayMode();
    SurfaceEngine = std::make_unique<TBrimSurfaceEngine3D>(screen.width, screen.height, FullScreenMode == 1,
                                                           0, 0, 1280, 1024, DataDir);
}

void TMainForm::FormActivate() {}

void TMainForm::FormPaint() {}

std::string TMainForm::GetMyDoc() {
    return platform::DocumentsFolder();
}

void TMainForm::ParseParameters() {
    if (platform::FileExists("BrimViewer.config")) ParseParametersFromConfig();
    ParseParametersFromParamStr();
}

void TMainForm::ParseParametersFromParamStr() {
    ApplyViewerArguments(GameArguments, DataDir);
}

void TMainForm::ParseParametersFromConfig() {
    TBrimParser config;
    config.LoadFromFile("BrimViewer.config");
    const TBrimXMLTag* file = config.FindChild("BrimViewerConfigFile");
    const TBrimXMLTag* path = file ? file->FindChild("Path") : nullptr;
    if (!path) return;
    DataDir = TrimBlanks(path->Text());
    if (DataDir.empty() || DataDir.back() != '\\') DataDir += '\\';
}

void TMainForm::SetUpSaveFolder() {
    std::string appData = platform::AppDataFolder();
    ProgramFolder = platform::ProgramFolder();
    SaveFolder = ProgramFolder;
    if (!appData.empty()) {
        std::string folder = appData + "/Brimvale/" + ProjectName;
        platform::CreateFoldersOrThrow(folder);
        SaveFolder = folder + "/";
    }
    TakeSaveFolder();
    platform::FinishInterruptedSaves(SaveFolder);
    const std::string logName = ProjectName + ".log";
    // A game started again opens its log as it did the first time: the file is the one it had, with no
    // warning about a second opening.
    TLogFile* earlier = LogsBeforeRestart.erase(logName) ? LogEngine->FindLogFile(logName) : nullptr;
    LogEngine->DefaultLogFile = earlier ? earlier : LogEngine->AddLogFile(SaveFolder + logName);
    GameLogs.insert(logName);
}

int TMainForm::CreateAppDataFolder(lua_State* L) {
    int count = script::ArgCount(L);
    if (count == 0) return 0;
    ProjectName = script::ArgText(L, 1);
    std::string caption = script::ArgText(L, 2);
    script::DropArgs(L);

    DocumentsFolder = GetMyDoc();
    SetUpSaveFolder();

    Params = std::make_unique<tAssArray>(true, "");
    Params->LoadFromFile(SaveFolder + "GameParams.txt", 0);
    Params->UseExclusions = true;
    Params->Exclusions.assign(std::begin(UnsavedParams), std::end(UnsavedParams));

    // The program folder's parameters override the player's.
    ParamDefaults = std::make_unique<tAssArray>(true, "");
    if (platform::FileExists("GameParams.txt")) {
        ParamDefaults->LoadFromFile("GameParams.txt", 0);
        for (const tAssArray::TItem& item : ParamDefaults->Items) {
            if (Params->IndexOfKey(item.Key) >= 0)
                SetEveryValue(*Params, item.Key, item.Value);
            else
                Params->AddItem(item.Key, item.Value);
        }
    } else {
        SetEveryValue(*Params, "DebugMode", "false");
        SetEveryValue(*Params, "cheatmode", "false");
    }
    // A screen of unknown height (no video) is not taken for a small one.
    int screenHeight = platform::DesktopDisplayMode().height;
    if (screenHeight > 0 && screenHeight <= 600) SetEveryValue(*Params, "Fullscreen", "true");

    Profiles = std::make_unique<tAssArray>(false, StoreKey());
    Profiles->LoadFromFile(SaveFolder + "ZorvData.cfg", 0);
    Profiles->LoadFromFile(SaveFolder + "Profile.txt", 1);
    Profiles->LoadFromFile(SaveFolder + "Profile2.txt", 2);
    Profiles->LoadFromFile(SaveFolder + "Profile3.txt", 3);

    if (count > 1 && WindowHandle)
        WindowHandle->SetTitle(GameTitle.empty() ? SystemTextToUtf8(caption) : GameTitle);
    return 0;
}

int TMainForm::GetCurrentLanguage(lua_State* L) {
    script::DropArgs(L);
    std::string language;
    std::string path = AppDir + "/lng.cfg";
    if (platform::FileExists(path)) {
        for (const std::string& line : SplitTextLines(platform::ReadWholeFileOrThrow(path)))
            if (!line.empty() && line.rfind("--", 0) != 0) language = line;
    }
    script::PushText(L, language);
    return 1;
}

int TMainForm::SetFormCaption(lua_State* L) {
    FormCaption = script::ArgText(L, 1);
    script::DropArgs(L);
    return 0;
}
