/*
 * Script handlers for a log file in the save folder. InitLogFile names the file and empties it,
 * and WriteToLogFile appends one CR LF-ended line per call. InitLogFile must therefore run first.
 */
#include "foundation/EngineErrors.h"
#include "platform/files/FileSystem.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

#include <cerrno>
#include <cstdio>

int TMainForm::InitLogFile(lua_State* L) {
    std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    ScriptLogFile = SaveFolder + name;
    // Writing an empty string creates the file or truncates an earlier log.
    platform::ReplaceFileAtomically(ScriptLogFile, "");
    return 0;
}

int TMainForm::WriteToLogFile(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    if (ScriptLogFile.empty())
        throw EInOutError(
            "WriteToLogFile cannot write to the script's log file: InitLogFile has not named one yet");
    // If the file was deleted after InitLogFile, this reports ENOENT; append mode would otherwise
    // quietly create it again.
    if (!platform::FileExists(ScriptLogFile))
        throw platform::EFileError(ENOENT, "WriteToLogFile cannot append to \"" + ScriptLogFile + "\"");
    std::FILE* file = platform::OpenFileStream(ScriptLogFile, "ab");
    if (!file) throw platform::EFileError(errno, "WriteToLogFile cannot append to \"" + ScriptLogFile + "\"");
    text += "\r\n";
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // errno is saved before fclose can change it. A failed write then reports its own error, while
    // a failed close reports the close's.
    int error = errno;
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw platform::EFileError(written ? errno : error,
                                   "WriteToLogFile cannot write to \"" + ScriptLogFile + "\"");
    return 0;
}
