#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/BrimParser.h"
#include "foundation/Shutdown.h"
#include "foundation/TextConversions.h"
#include "foundation/TextLines.h"
#include "platform/FileSystem.h"
#include "render/TexturesSection.h"
#include "scripting/ScriptArgs.h"
#include "scripting/ScriptBundle.h"
#include "shell/MainForm.h"

namespace {

// The whole file; a file that cannot be read is an engine error that ends the run.
std::string ReadFile(const std::string& path) {
    try {
        return platform::ReadWholeFileOrThrow(path);
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), "Cannot open file \"" + path + "\"");
    }
}

std::vector<std::string> ReadLines(const std::string& path) {
    return SplitTextLines(ReadFile(path));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && SameIgnoringCase(text.substr(text.size() - end.size()), end);
}

} // namespace

void TMainForm::CreateResources_Testing() {
    // The start-up step runs once; a script that calls it again gets nothing done.
    if (ScriptHost) return;
    {
        std::filesystem::path earlier = std::filesystem::current_path();
        platform::SetCurrentFolder(AppDir);
        ScriptHost = std::make_unique<TMyLua>(false);
        platform::SetCurrentFolder(earlier.string());
    }
    ScriptHost->PublishObjectMethods(*this);

    std::vector<std::string> lines;
    std::vector<TScriptSource> sources;
    if (platform::FileExists(DataDir + "AllLua.lua")) {
        lines = ReadLines(DataDir + "AllLua.lua");
        sources.push_back({"data/AllLua.lua", lines.size()});
        platform::ReplaceFileAtomically(DataDir + "AllLua.luac",
                                        ScrambleBundle(JoinScriptLines(lines), BundlePassWord()));
    } else if (platform::FileExists(DataDir + "AllLua.luac")) {
        lines = SplitTextLines(ScrambleBundle(ReadFile(DataDir + "AllLua.luac"), BundlePassWord()));
        sources.push_back({"data/AllLua.luac", lines.size()});
    } else {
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

    GameTitle.clear();
    if (platform::FileExists(DataDir + "Game title.txt")) {
        TBrimParser title;
        title.LoadFromFile(DataDir + "Game title.txt");
        if (!title.Children().empty())
            if (const TBrimXMLTag* tag = title.Children().front()->FindChild("GameTitle"))
                GameTitle = tag->Text();
    }

    if (platform::DirectoryExists(DataDir) && platform::FileExists(DataDir + "sounds\\soundsID.lua")) {
        std::vector<std::string> sounds = ReadLines(DataDir + "sounds\\soundsID.lua");
        lines.insert(lines.end(), sounds.begin(), sounds.end());
        sources.push_back({"data/sounds/soundsID.lua", sounds.size()});
    }

    std::vector<TSectionProblem> problems;
    PictureList = ReadTexturesSection(lines, &problems);
    for (const TSectionProblem& problem : problems)
        AuthorWarnings.WarnAt(PlaceOfLine(sources, int64_t(problem.Line) + 1), problem.Text);
    ScriptHost->Start(lines, std::move(sources));
}

int TMainForm::LoadLuas(lua_State* L) {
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
    platform::ReplaceFileAtomically("AllLua.lua", text);
    ScriptHost->RunText(text);
    ScriptHost->SendKeyDown(116, 0);
    return 0;
}

int TMainForm::GetDialogList(lua_State* L) {
    std::string result;
    std::string folder = ProgramFolder + "History";
    if (platform::DirectoryExists(folder))
        for (const std::string& name : platform::ListFolder(folder))
            if (platform::DirectoryExists(folder + "/" + name)) result += name + ";";
    script::PushText(L, result);
    return 1;
}
