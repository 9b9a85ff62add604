/*
 * Loads the game script at start-up and on reload, and serves script functions that rebuild, list
 * and configure script files. ReadScriptText takes the plain AllLua.lua, rewriting the bundle from
 * it, or else unscrambles the bundle, then appends the sound table. ReadPictures parses the
 * Textures section of those lines, the host runs them, and CheckStartedScript warns the author.
 * CreateResources_Testing does this once into ScriptHost. ReloadGame builds everything into locals
 * and swaps them in only after every step succeeded, so a failed reload leaves the running game as
 * it was.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/BrimParser.h"
#include "foundation/QuotedValue.h"
#include "foundation/Shutdown.h"
#include "foundation/TextConversions.h"
#include "foundation/TextLines.h"
#include "platform/files/FileSystem.h"
#include "platform/sound/Bass.h"
#include "render/GroupsAndClips.h"
#include "render/TextureLoading.h"
#include "render/TexturesSection.h"
#include "scripting/ScriptArgs.h"
#include "scripting/ScriptBundle.h"
#include "scripting/ScriptChecks.h"
#include "scripting/ScriptError.h"
#include "shell/GameClock.h"
#include "shell/MainForm.h"

namespace {

// The file's lines; a file that cannot be read is an engine error that ends the run.
std::vector<std::string> ReadLines(const std::string& path) {
    return SplitTextLines(platform::ReadWholeFileOrThrow(path));
}

// Texts of different lengths are never equal under the four-iterator std::equal. Each char goes
// through unsigned char because std::tolower of a negative value is undefined.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    // The size test comes first so substr never starts past the end; e.g. "Menu.LUA" against
    // ".lua" compares its last 4 characters.
    return text.size() >= end.size() && SameIgnoringCase(text.substr(text.size() - end.size()), end);
}

} // namespace

namespace {

// The script's lines and the files they came from.
struct TScriptText {
    std::vector<std::string> Lines;
    // One entry per file, in the order its lines were appended, with its line count, so a line of
    // the joined text maps back to its file and line.
    std::vector<TScriptSource> Sources;
};

// The plain script (which also rewrites the bundle) or else the bundle, then the sound table; nothing when
// the data folder holds neither script.
std::optional<TScriptText> ReadScriptText(const std::string& dataDir) {
    TScriptText text;
    if (platform::FileExists(dataDir + "AllLua.lua")) {
        text.Lines = ReadLines(dataDir + "AllLua.lua");
        text.Sources.push_back({"data/AllLua.lua", text.Lines.size()});
        // The bundle is only a copy for shipping: a game installed read-only still runs from its plain file.
        try {
            platform::ReplaceFileAtomically(dataDir + "AllLua.luac",
                                            ScrambleBundle(JoinScriptLines(text.Lines), BundlePassWord()));
        } catch (const platform::EFileError& error) {
            LogEngine->LogWarning(std::string("TMainForm.CreateResources_Testing: the script bundle was not "
                                              "written. ") +
                                  error.what());
        }
    } else if (platform::FileExists(dataDir + "AllLua.luac")) {
        // Scrambling is its own inverse, so the same ScrambleBundle call with the same pass word
        // turns the bundle back into the joined text.
        text.Lines = SplitTextLines(
            ScrambleBundle(platform::ReadWholeFileOrThrow(dataDir + "AllLua.luac"), BundlePassWord()));
        text.Sources.push_back({"data/AllLua.luac", text.Lines.size()});
    } else {
        return std::nullopt;
    }
    // The sound table goes after the script, so the script's line numbers stay unchanged, and its
    // own Sources entry keeps its lines placeable.
    if (platform::DirectoryExists(dataDir) && platform::FileExists(dataDir + "sounds\\soundsID.lua")) {
        std::vector<std::string> sounds = ReadLines(dataDir + "sounds\\soundsID.lua");
        text.Lines.insert(text.Lines.end(), sounds.begin(), sounds.end());
        text.Sources.push_back({"data/sounds/soundsID.lua", sounds.size()});
    }
    return text;
}

// The Textures section's pictures, its problems told to the author. A line that cannot be read ends the run
// with the conversion error at that line, quoted.
TPictureList ReadPictures(const TScriptText& text) {
    std::vector<TSectionProblem> problems;
    TPictureList pictures;
    try {
        pictures = ReadTexturesSection(text.Lines, &problems);
    } catch (const ETexturesLineError& error) {
        throw EConvertError(PlaceOfLine(text.Sources, int64_t(error.Line) + 1) + ": " + error.what() +
                            " in this line of the Textures section:\r\n  " +
                            QuotedValue(text.Lines[error.Line], 400));
    }
    for (const TSectionProblem& problem : problems)
        AuthorWarnings.WarnAt(PlaceOfLine(text.Sources, int64_t(problem.Line) + 1), problem.Text);
    return pictures;
}

// The start-up checks of a script that has run, told to the author at the lines they name.
void CheckStartedScript(const TMyLua& host, const std::vector<std::string>& lines) {
    std::vector<TScriptProblem> problems = CheckScriptText(lines);
    // CheckCallbacks reads the globals of the state, so it means something only after the script
    // has run.
    std::vector<TScriptProblem> callbacks = CheckCallbacks(host.State());
    problems.insert(problems.end(), callbacks.begin(), callbacks.end());
    const std::string whole = host.ChunkName().empty() ? std::string("the script") : host.ChunkName();
    for (const TScriptProblem& problem : problems)
        AuthorWarnings.WarnAt(problem.Line > 0 ? host.WhereIs(problem.Line) : whole, problem.Text);
}

} // namespace

std::unique_ptr<TMyLua> TMainForm::NewScriptHost() {
    // The host is constructed with AppDir as the current folder; the caller's folder is restored
    // right after, before any script runs.
    std::filesystem::path earlier = std::filesystem::current_path();
    platform::SetCurrentFolder(AppDir);
    auto host = std::make_unique<TMyLua>(false);
    platform::SetCurrentFolder(platform::Utf8FromPath(earlier));
    host->PublishObjectMethods(*this);
    return host;
}

void TMainForm::CreateResources_Testing() {
    // The start-up step runs once; a script that calls it again gets nothing done.
    if (ScriptHost) return;
    // ScriptHost is set before the script is read, so a call made while the script runs returns at
    // the test above.
    ScriptHost = NewScriptHost();

    std::optional<TScriptText> text = ReadScriptText(DataDir);
    if (!text) {
        // Without a script there is nothing to run: the hint is logged, the searched folder is
        // printed with forward slashes, and the run ends with status 0.
        LogEngine->LogHint("data\\AllLua.lua not exist ");
        std::string folder = AppDir + "/" + DataDir;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        std::fprintf(
            stderr,
            "brim: no game script: looked for AllLua.lua and AllLua.luac in %s (the game's folder is "
            "the one given by --game DIR, else the program's own folder)\n",
            folder.c_str());
        ShutDown(0);
    }

    // Cleared first so a missing file or tag leaves no earlier title; only the GameTitle child of
    // the first top-level tag is read.
    GameTitle.clear();
    if (platform::FileExists(DataDir + "Game title.txt")) {
        TBrimParser title;
        title.LoadFromFile(DataDir + "Game title.txt");
        if (!title.Children().empty())
            if (const TBrimXMLTag* tag = title.Children().front()->FindChild("GameTitle"))
                GameTitle = tag->Text();
    }

    // Pictures are read before the script starts, so a bad Textures line ends the run before any
    // script code has run.
    PictureList = ReadPictures(*text);
    // Only Sources is moved: Lines is still read by CheckStartedScript next.
    ScriptHost->Start(text->Lines, std::move(text->Sources));
    CheckStartedScript(*ScriptHost, text->Lines);
}

// Returns the error report, or nothing once the new game has started; any std::exception from
// reading, parsing or starting is caught while the old host and pictures stay in use.
std::optional<std::string> TMainForm::ReloadGame() {
    std::unique_ptr<TMyLua> host;
    TPictureList pictures;
    try {
        std::optional<TScriptText> text = ReadScriptText(DataDir);
        if (!text) throw EScriptError("the script is gone");
        host = NewScriptHost();
        pictures = ReadPictures(*text);
        host->Start(text->Lines, std::move(text->Sources));
        CheckStartedScript(*host, text->Lines);
    } catch (const std::exception& error) {
        std::string report = error.what();
        std::erase(report, '\r');
        return report;
    }
    // Only after success are the old game's pictures forgotten and the sound library freed, before
    // the new game's values take their place.
    if (SurfaceEngine) ForgetAllPictures(*SurfaceEngine, PictureList);
    platform::BASS_Free();
    PictureList = std::move(pictures);
    ScriptHost = std::move(host);
    // What an earlier game left open (a load, groups and clip rectangles of a frame that failed) is not the
    // new game's.
    LoadingMode = false;
    Groups.clear();
    ClipRects.clear();
    LogsBeforeRestart.merge(GameLogs);
    GameLogs.clear();
    std::fprintf(stderr, "brim: the game's files changed: the game starts again\n");
    const double clockValue = ClockValue;
    ScriptHost->StartEngine(ReadGameTime(), CmdParamText, CmdShortName, clockValue);
    return std::nullopt;
}

int TMainForm::LoadLuas(lua_State* L) {
    // A third argument holds settings as "key=value;" items. Only text ending in ';' is parsed, so
    // "ProjectName=A;DetalizationMode=2" sets only ProjectName. Items without '=' and unknown keys
    // are skipped.
    if (script::ArgCount(L) > 2) {
        std::string items = script::ArgText(L, 3);
        size_t start = 0;
        for (size_t end = items.find(';'); end != std::string::npos;
             start = end + 1, end = items.find(';', start)) {
            std::string item = items.substr(start, end - start);
            size_t equals = item.find('=');
            if (equals == std::string::npos) continue;
            std::string key = item.substr(0, equals);
            std::string value = item.substr(equals + 1);
            // DetalizationMode is applied only when a default log file exists, its value cut to 8
            // bits.
            if (key == "ProjectName")
                ProjectName = value;
            else if (key == "DetalizationMode" && LogEngine->DefaultLogFile)
                LogEngine->DefaultLogFile->DetalizationMode = static_cast<uint8_t>(StrToInt(value));
        }
    }
    SetUpSaveFolder();
    return 0;
}

int TMainForm::ReLoadLua(lua_State*) {
    // The template file always comes first. Then come the other .lua files of the current folder
    // that are not folders, not the combined script or bundle, and not already listed in any
    // letter case.
    std::vector<std::string> names{"BrimInterfaceTemplatesEngine.lua"};
    for (const std::string& name : platform::ListFolder(".")) {
        if (!EndsWithIgnoringCase(name, ".lua") || platform::DirectoryExists(name)) continue;
        if (name == "AllLua.lua" || name == "AllLua.luac") continue;
        if (std::any_of(names.begin(), names.end(),
                        [&](const std::string& n) { return SameIgnoringCase(n, name); }))
            continue;
        names.push_back(name);
    }
    std::vector<std::string> combined;
    for (const std::string& name : names) {
        std::vector<std::string> lines = ReadLines(name);
        combined.insert(combined.end(), lines.begin(), lines.end());
        LogEngine->LogHint("LoadFromFile " + name);
    }
    std::string text = JoinScriptLines(combined);
    // The combined text is written as AllLua.lua in the current folder, run in the existing host,
    // and followed by a key-down event sent to the script.
    platform::ReplaceFileAtomically("AllLua.lua", text);
    ScriptHost->RunText(text);
    ScriptHost->SendKeyDown(116, 0);
    return 0;
}

// Pushes one text: the names of the subfolders of ProgramFolder's History folder, each followed by
// ';', or the empty text when that folder is missing.
int TMainForm::GetDialogList(lua_State* L) {
    std::string result;
    std::string folder = ProgramFolder + "History";
    if (platform::DirectoryExists(folder))
        for (const std::string& name : platform::ListFolder(folder))
            if (platform::DirectoryExists(folder + "/" + name)) result += name + ";";
    script::PushText(L, result);
    return 1;
}
