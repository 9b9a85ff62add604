#include "platform/files/FileSystem.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

int TMainForm::InitLogFile(lua_State* L) {
    std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    ScriptLogFile = SaveFolder + name;
    platform::ReplaceFileAtomically(ScriptLogFile, "");
    return 0;
}

int TMainForm::WriteToLogFile(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    if (ScriptLogFile.empty())
        throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor),
                                "WriteToLogFile before InitLogFile");
    if (!platform::FileExists(ScriptLogFile))
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                                "Cannot append to \"" + ScriptLogFile + "\"");
    std::FILE* file = platform::OpenFileStream(ScriptLogFile, "ab");
    if (!file)
        throw std::system_error(errno, std::generic_category(), "Cannot append to \"" + ScriptLogFile + "\"");
    text += "\r\n";
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    int error = errno;
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw std::system_error(written ? errno : error, std::generic_category(),
                                "Cannot write to \"" + ScriptLogFile + "\"");
    return 0;
}
