#include <algorithm>
#include <filesystem>
#include <string>

#include "persist/DataFiles.h"
#include "platform/files/FileSystem.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

int TMainForm::DataFromFile(lua_State* L) {
    std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    script::PushText(L, persist::ReadDataFile(SaveFolder + name));
    return 1;
}

int TMainForm::DataToFile(lua_State* L) {
    // The arguments stay where they are: the script gets its last one back.
    std::string path = script::ArgText(L, 1);
    // A run killed between naming a temporary file and renaming it over its target leaves it behind; outside
    // the save folder nothing else removes it, so the next write into that folder does.
    std::string folder = path;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    folder = std::filesystem::path(folder).parent_path().string();
    platform::FinishInterruptedSaves(folder.empty() ? "." : folder);
    platform::ReplaceFileAtomically(path, script::ArgText(L, 2));
    return 1;
}

int TMainForm::SaveFile(lua_State* L) {
    std::string name = script::ArgText(L, 1);
    std::string folder = script::ArgCount(L) > 2 ? script::ArgText(L, 3) : "ZorvaneCindrelCE";
    script::DropArgs(L);
    persist::CopyBonusContent(ProgramFolder, DocumentsFolder, name, folder);
    return 0;
}
