#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/SysInfo.h"
#include "platform/system/LocalTime.h"

// Message types. A file writes a message when its type is not above the file's detalization mode.
enum : uint8_t { mtMessage = 0, mtError = 1, mtWarning = 2, mtHint = 3 };

struct TLastMessage {
    std::string Text;
    uint8_t MsgType = mtMessage;
    // Identical messages folded into this one since it was last written.
    int32_t RepeatCount = 0;
};

struct TConstant {
    std::string Name;
    std::string Value;
};
using TConstants = std::vector<TConstant>;

class TBrimLogEngine;

// One log file: a header with system information when its first line is written, one line per message, and a
// footer with the counters when the run ends. Each line is a complete open, append, flush and close, so the
// file on disk is whole up to its last line even when the process dies.
class TLogFile {
public:
    explicit TLogFile(const std::string& fullPath);

    void AddMessage(std::string Text, uint8_t MsgType);
    // Writes the pending repeat line and the footer; a file that never received a line stays absent.
    void FinishLogFile();

    std::string ExpandTemplate(const std::string& Template);
    static std::string PadText(const std::string& Text, int Width, bool LeftAligned);
    void AddConstant(const std::string& Name, const std::string& Value);
    // The index of the constant in Constants, or -1.
    int FindConstant(const std::string& Name) const;

    std::string HeaderTemplate;
    int32_t ErrorsCount = 0;
    std::string FooterTemplate;
    bool Opened = false;
    TBrimLogEngine* Owner = nullptr;
    std::string FileName;
    std::string FilePath;
    int32_t HintsCount = 0;
    std::string DateTimeFormat = "dddd  d-mmm-yyyy  hh:nn:ss";
    std::string TimeFromStartFormat = "hh:nn:ss:zzz";
    bool Overwrite = true;
    uint8_t DetalizationMode = 3;
    std::string LineTemplate = "(%TimeFromStart||hh:nn:ss:zzz;) %MessagesCount||*;%MessageType||.; ";
    int32_t WarningsCount = 0;
    TLastMessage LastMessage;
    TConstants Constants;
    std::string ErrorText = "ERROR !!!";
    std::string WarningText = "Warning!";
    std::string HintText;
    int32_t MaxMessageLength = 1000;
    bool Busy = false;

private:
    void OpenLogFile();
    void WriteLine(const std::string& Line);
    void FlushRepeat();
    std::string ExpandPlaceholder(const std::string& placeholder);
    std::string FullPath() const { return FilePath + FileName; }
};

using TLogFilesList = std::vector<std::unique_ptr<TLogFile>>;

// What the engine reads from the system. Tests replace parts of it to control the clock.
struct TLogEnvironment {
    std::function<uint32_t()> TickCount;
    std::function<platform::DateTime()> LocalTime;
    std::function<TSysInfoTexts(const std::string& programFolder)> SysInfo;
    platform::TimeNames TimeNames;

    // The real clock, local time, system information and the user's date and time names.
    static TLogEnvironment System();
};

// The process's log: a list of log files and the default one that LogMessage, LogError, LogWarning and
// LogHint write to. Its operations may be called from any thread; they take turns.
class TBrimLogEngine {
public:
    // Starts the clock, gathers the system information (throws std::runtime_error "Exception error in
    // TBrimLogEngine.GetSysInfo!" when that fails) and adds programFolder + "Log.txt" as the default file.
    // programFolder ends with a path separator.
    explicit TBrimLogEngine(const std::string& programFolder,
                            TLogEnvironment environment = TLogEnvironment::System());

    // Adds a log file, or returns the existing one of the same file name (whatever its folder) after a
    // warning.
    TLogFile* AddLogFile(const std::string& FullPath);
    TLogFile* FindLogFile(const std::string& FileName);
    void WriteToLog(const std::string& Text, uint8_t MsgType, const std::string& FileName);
    void LogMessage(const std::string& Text);
    void LogError(const std::string& Text);
    // authorText, when given, says the warning in plainer words for the game's author (see OnWarning).
    void LogWarning(const std::string& Text, const std::string& authorText = {});
    void LogHint(const std::string& Text);
    void CloseAllLogFiles();

    // Keeps the engine to the calling thread for good: any other thread that logs from now on waits forever.
    // Only for the way out of the process, which ends right after the files are finished.
    std::unique_lock<std::recursive_mutex> Seize();

    TLogFile* DefaultLogFile = nullptr;
    TLogFilesList LogFiles;
    uint32_t StartTick = 0;
    std::string Processor;
    std::string TotalMemory;
    std::string OS;
    std::string FreeHDSpace;

    TLogEnvironment Environment;
    // Told every text given to LogWarning, and its words for the author, after it is written, outside the
    // engine's lock; it may throw to the caller of LogWarning.
    std::function<void(const std::string& text, const std::string& authorText)> OnWarning;

private:
    void GetSysInfo(const std::string& programFolder);
    std::unique_lock<std::recursive_mutex> Enter();

    std::recursive_mutex Mutex;
    std::atomic<std::thread::id> SeizedBy{};
};

// The process's log engine; null until StartLogEngine has run.
extern TBrimLogEngine* LogEngine;

// Creates LogEngine writing programFolder + "Log.txt"; the program entry calls it first, once the program
// folder is known. Throws what the engine's creation throws, leaving LogEngine null.
void StartLogEngine(const std::string& programFolder);
