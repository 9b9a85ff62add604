/*
 * Messages pass through TBrimLogEngine, which makes callers take turns on one recursive mutex and
 * hands each message to the TLogFile of the given file name. That file joins line breaks, cuts
 * long text, drops types above its mode, folds identical repeats into a count, and writes each
 * line through a template whose %Name|Width|Field3|Field4; placeholders expand from its constants
 * and counters. Once Seize has run, every other thread that enters the engine stops for good.
 */
#include "foundation/BrimLogEngine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "foundation/FormatDateTime.h"
#include "platform/files/FileSystem.h"
#include "platform/system/Clock.h"

TBrimLogEngine* LogEngine = nullptr;

namespace {

const std::string LogVersion = "1.50";
const std::string CutNotice = " - Message was cut!";
const std::string LineEnd = "\r\n";

std::string JoinLines(std::initializer_list<std::string> lines) {
    std::string joined;
    for (const std::string& line : lines) {
        if (!joined.empty()) joined += LineEnd;
        joined += line;
    }
    return joined;
}

// With mode 3 the second line shows "[Errors, Warnings, Hints]", exactly 25 characters,
// left-aligned; the date takes DateTimeFormat, right-aligned in 45.
const std::string DefaultHeaderTemplate = JoinLines({
    std::string(80, '='),
    "Log: %LogVersion|5;%DetalizationMode|25|[|];%DateTime|45;",
    "",
    "System Information:",
    "  Processor     : %Processor;",
    "  Total Memory  : %TotalMemory;",
    "  Free HD Space : %FreeHDSpace;",
    "  OS            : %OS;",
    std::string(80, '-'),
});

const std::string DefaultFooterTemplate = JoinLines({
    std::string(80, '-'),
    "[ Errors : %ErrorsCount; ,  Warnings : %WarningsCount; ,  Hints : %HintsCount; ]",
    std::string(80, ' '),
    std::string(80, ' '),
    std::string(80, ' '),
});

// Counters wrap like the 32-bit integers they are instead of overflowing.
void Increment(int32_t& counter) {
    // For example 2147483647 becomes -2147483648.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
}

std::string ModeText(uint8_t mode) {
    switch (mode) {
    case 1:
        return "Errors";
    case 2:
        return "Errors, Warnings";
    case 3:
        return "Errors, Warnings, Hints";
    default:
        return "";
    }
}

// The name part of a path: what follows the last "\", "/" or ":".
size_t NameStart(const std::string& fullPath) {
    // "C:\Logs\Log.txt" gives 8, splitting it into "C:\Logs\" and "Log.txt".
    size_t separator = fullPath.find_last_of("\\/:");
    return separator == std::string::npos ? 0 : separator + 1;
}

// Writes the bytes to the file, creating it when it is missing; throws when any step fails.
void WriteToFile(const std::string& path, const std::string& bytes, bool append) {
    std::FILE* file = platform::OpenFileStream(path, append ? "ab" : "wb");
    if (!file) throw std::runtime_error("cannot open the log file " + path);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) throw std::runtime_error("cannot write the log file " + path);
}

int ParseWidth(const std::string& text) {
    int width = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    // The whole text must be a number: "5x" or " 5" throws std::invalid_argument, while "-3"
    // passes and PadText then gives an empty field.
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    return width;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TLogFile

TLogFile::TLogFile(const std::string& fullPath)
    : HeaderTemplate(DefaultHeaderTemplate), FooterTemplate(DefaultFooterTemplate),
      FileName(fullPath.substr(NameStart(fullPath))), FilePath(fullPath.substr(0, NameStart(fullPath))) {}

void TLogFile::AddMessage(std::string Text, uint8_t MsgType) {
    // Counters count each message of their type, including those the mode filters out and folded
    // repeats.
    if (MsgType == mtError) Increment(ErrorsCount);
    if (MsgType == mtWarning) Increment(WarningsCount);
    if (MsgType == mtHint) Increment(HintsCount);
    try {
        // A message is one line of the file: a line break inside it would start a line without a time stamp.
        if (Text.find_first_of("\r\n") != std::string::npos) {
            std::string oneLine;
            for (size_t i = 0; i < Text.size(); ++i) {
                // A CR LF pair becomes a single space, and a lone CR or LF one space each:
                // "a\r\nb\nc" turns into "a b c".
                if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') continue;
                oneLine += Text[i] == '\r' || Text[i] == '\n' ? ' ' : Text[i];
            }
            Text = std::move(oneLine);
        }
        if (static_cast<int64_t>(Text.size()) > MaxMessageLength)
            Text = Text.substr(0, static_cast<size_t>(std::max(MaxMessageLength, 0))) + CutNotice;
        // mtMessage is 0, so plain messages pass every mode; mode 1 keeps messages and errors
        // only.
        if (MsgType > DetalizationMode) return;
        // A repeat is only counted; its line appears when a different message arrives or the file
        // finishes.
        if (Text == LastMessage.Text && MsgType == LastMessage.MsgType) {
            Increment(LastMessage.RepeatCount);
            return;
        }
        // The header must precede the first line, and the previous message's repeats are written
        // while LastMessage still holds their count.
        OpenLogFile();
        FlushRepeat();
        // With RepeatCount 0 the new line's MessageType field gets its Field3 prefix, "." by
        // default, as in ".ERROR !!!".
        LastMessage.RepeatCount = 0;
        LastMessage.Text = Text;
        LastMessage.MsgType = MsgType;
        // The message text is expanded with the template, so an unknown "%abc;" inside it is
        // written as "%abc".
        WriteLine(ExpandTemplate(LineTemplate + Text));
    } catch (const std::exception&) {
        // The line is lost; the program goes on.
    }
}

void TLogFile::FinishLogFile() {
    if (!Opened) return;
    try {
        // OpenLogFile writes a fresh header first if the file has been removed since.
        OpenLogFile();
        FlushRepeat();
        WriteToFile(FullPath(), ExpandTemplate(FooterTemplate) + LineEnd, true);
    } catch (const std::exception&) {
        // Nothing more can be done for this file at the end of the run.
    }
}

void TLogFile::OpenLogFile() {
    bool exists = platform::FileExists(FullPath());
    // An opened file that still exists needs nothing; one that vanished after opening gets a new
    // header in a new file.
    if (Opened && exists) return;
    Opened = true;
    std::string header = ExpandTemplate(HeaderTemplate) + LineEnd;
    // On the first opening, Overwrite true truncates what an earlier run left; with Overwrite
    // false the header is appended to it.
    WriteToFile(FullPath(), header, exists && !Overwrite);
}

void TLogFile::WriteLine(const std::string& Line) {
    // A call made while a line is being written is dropped; ClearBusy resets the flag on every
    // exit, including a throw.
    if (Busy) return;
    Busy = true;
    struct ClearBusy {
        bool& busy;
        ~ClearBusy() { busy = false; }
    } clearBusy{Busy};
    WriteToFile(FullPath(), Line + LineEnd, true);
}

void TLogFile::FlushRepeat() {
    // The repeat is written as the same message again; MessagesCount shows "*3" for a RepeatCount
    // of 3 and nothing for 1.
    if (LastMessage.RepeatCount > 0) WriteLine(ExpandTemplate(LineTemplate + LastMessage.Text));
}

std::string TLogFile::ExpandTemplate(const std::string& Template) {
    std::string out;
    out.reserve(Template.size() + 32);
    size_t i = 0;
    while (i < Template.size()) {
        char c = Template[i];
        if (c != '%' || i + 1 == Template.size()) {
            out += c;
            ++i;
            continue;
        }
        size_t end = Template.find(';', i + 1);
        // Without a closing ";" the placeholder runs to the end of the template; "%ErrorsCount|4;"
        // with 2 errors gives "   2".
        size_t stop = end == std::string::npos ? Template.size() : end;
        out += ExpandPlaceholder(Template.substr(i + 1, stop - i - 1));
        i = end == std::string::npos ? Template.size() : end + 1;
    }
    return out;
}

std::string TLogFile::ExpandPlaceholder(const std::string& placeholder) {
    // Name|Width|Field3|Field4; the fourth field keeps any further "|".
    std::string fields[4];
    size_t start = 0;
    // "DetalizationMode|25|[|]" splits into DetalizationMode, 25, "[" and "]"; "a|b|c|d|e" leaves
    // "d|e" as the fourth field.
    for (int f = 0; f < 4; ++f) {
        size_t bar = f < 3 ? placeholder.find('|', start) : std::string::npos;
        fields[f] = placeholder.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    const std::string& name = fields[0];
    const std::string& field3 = fields[2];
    const std::string& field4 = fields[3];
    bool hasWidth = !fields[1].empty();
    // A line is cut at MaxMessageLength characters anyway; a wider field would only let a message (a script's
    // text, a server's answer) write a line of any size.
    int width = hasWidth ? std::min(ParseWidth(fields[1]), std::max(MaxMessageLength, 0)) : 0;

    if (name.empty()) return "";
    int constant = FindConstant(name);
    if (constant < 0) {
        // An unregistered name is written back without its ";" and its empty fields: "%Foo||x;"
        // gives "%Foo|x".
        std::string written = "%" + name;
        for (int f = 1; f < 4; ++f)
            if (!fields[f].empty()) written += "|" + fields[f];
        return written;
    }
    auto leftAligned = [&](const std::string& text) { return hasWidth ? PadText(text, width, true) : text; };
    auto rightAligned = [&](const std::string& text) {
        return hasWidth ? PadText(text, width, false) : text;
    };

    if (name == "LogVersion") return leftAligned(Constants[constant].Value);
    if (name == "DetalizationMode") return leftAligned(field3 + ModeText(DetalizationMode) + field4);
    if (name == "DateTime") {
        const std::string& format = field3.empty() ? DateTimeFormat : field3;
        return rightAligned(
            FormatDateTime(format, Owner->Environment.LocalTime(), Owner->Environment.TimeNames));
    }
    if (name == "TimeFromStart") {
        // Unsigned subtraction stays right across the tick counter's wrap: a start of 4294967000
        // and a current 296 give 592 milliseconds.
        uint32_t elapsed = Owner->Environment.TickCount() - Owner->StartTick;
        const std::string& format = field3.empty() ? TimeFromStartFormat : field3;
        return rightAligned(
            FormatDateTime(format, DateTimeFromDayCountMilliseconds(elapsed), Owner->Environment.TimeNames));
    }
    if (name == "MessagesCount") {
        std::string text;
        if (hasWidth) text = PadText("", width + static_cast<int>(field3.size() + field4.size()), false);
        if (LastMessage.RepeatCount > 1)
            text = field3 + rightAligned(std::to_string(LastMessage.RepeatCount)) + field4;
        return text;
    }
    if (name == "MessageType") {
        if (LastMessage.MsgType == mtError || LastMessage.MsgType == mtWarning) {
            const std::string& text = LastMessage.MsgType == mtError ? ErrorText : WarningText;
            if (LastMessage.RepeatCount == 0) return field3 + text;
            return PadText(text, static_cast<int>(text.size() + field3.size()), false);
        }
        return LastMessage.MsgType == mtHint ? HintText : "";
    }
    if (name == "ErrorsCount") return rightAligned(std::to_string(ErrorsCount));
    if (name == "WarningsCount") return rightAligned(std::to_string(WarningsCount));
    if (name == "HintsCount") return rightAligned(std::to_string(HintsCount));
    // Processor, TotalMemory, OS and FreeHDSpace come back as stored, ignoring any width.
    return Constants[constant].Value;
}

std::string TLogFile::PadText(const std::string& Text, int Width, bool LeftAligned) {
    if (Width <= 0) return "";
    size_t width = static_cast<size_t>(Width);
    // Text too long is cut from the right when left-aligned and from the left otherwise:
    // PadText("12345", 3, false) gives "345".
    if (Text.size() >= width) return LeftAligned ? Text.substr(0, width) : Text.substr(Text.size() - width);
    std::string spaces(width - Text.size(), ' ');
    return LeftAligned ? Text + spaces : spaces + Text;
}

void TLogFile::AddConstant(const std::string& Name, const std::string& Value) {
    Constants.push_back({Name, Value});
}

int TLogFile::FindConstant(const std::string& Name) const {
    for (size_t i = 0; i < Constants.size(); ++i)
        if (Constants[i].Name == Name) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// TBrimLogEngine

TLogEnvironment TLogEnvironment::System() {
    return TLogEnvironment{platform::GetTickCount, platform::LocalTime, GatherSysInfo,
                           platform::UserTimeNames()};
}

TBrimLogEngine::TBrimLogEngine(const std::string& programFolder, TLogEnvironment environment)
    : Environment(std::move(environment)) {
    // The system texts must be read before the default file exists, because AddLogFile copies them
    // into each file's constants at creation.
    StartTick = Environment.TickCount();
    GetSysInfo(programFolder);
    DefaultLogFile = AddLogFile(programFolder + "Log.txt");
}

void TBrimLogEngine::GetSysInfo(const std::string& programFolder) {
    try {
        TSysInfoTexts texts = Environment.SysInfo(programFolder);
        Processor = texts.Processor;
        TotalMemory = texts.TotalMemory;
        OS = texts.OS;
        FreeHDSpace = texts.FreeHDSpace;
    } catch (const std::exception&) {
        throw std::runtime_error("Exception error in TBrimLogEngine.GetSysInfo!");
    }
}

TLogFile* TBrimLogEngine::AddLogFile(const std::string& FullPath) {
    auto lock = Enter();
    // Files are told apart by name alone, so "A\Log.txt" and "B\Log.txt" count as the same file.
    std::string name = FullPath.substr(NameStart(FullPath));
    if (TLogFile* existing = FindLogFile(name)) {
        // The recursive mutex lets LogWarning lock again here; its OnWarning call runs while this
        // lock is still held.
        LogWarning("TBrimLogEngine.AddLogFile(" + name + ") - Log file already exists!");
        return existing;
    }
    auto file = std::make_unique<TLogFile>(FullPath);
    file->Owner = this;
    file->AddConstant("LogVersion", LogVersion);
    file->AddConstant("Processor", Processor);
    file->AddConstant("TotalMemory", TotalMemory);
    file->AddConstant("OS", OS);
    file->AddConstant("FreeHDSpace", FreeHDSpace);
    // These names are registered only so that FindConstant recognizes them; ExpandPlaceholder
    // computes their text by name.
    for (const char* computed : {"DetalizationMode", "DateTime", "TimeFromStart", "MessagesCount",
                                 "MessageType", "ErrorsCount", "WarningsCount", "HintsCount"})
        file->AddConstant(computed, "");
    LogFiles.push_back(std::move(file));
    return LogFiles.back().get();
}

TLogFile* TBrimLogEngine::FindLogFile(const std::string& FileName) {
    auto lock = Enter();
    for (const auto& file : LogFiles)
        if (file->FileName == FileName) return file.get();
    return nullptr;
}

void TBrimLogEngine::WriteToLog(const std::string& Text, uint8_t MsgType, const std::string& FileName) {
    auto lock = Enter();
    if (TLogFile* file = FindLogFile(FileName)) file->AddMessage(Text, MsgType);
}

void TBrimLogEngine::LogMessage(const std::string& Text) {
    auto lock = Enter();
    if (DefaultLogFile) WriteToLog(Text, mtMessage, DefaultLogFile->FileName);
}

void TBrimLogEngine::LogError(const std::string& Text) {
    auto lock = Enter();
    if (DefaultLogFile) WriteToLog(Text, mtError, DefaultLogFile->FileName);
}

void TBrimLogEngine::LogWarning(const std::string& Text, const std::string& authorText) {
    {
        // The scope releases the lock before OnWarning runs, so the callback runs without the
        // engine's lock unless the caller already holds it.
        auto lock = Enter();
        if (DefaultLogFile) WriteToLog(Text, mtWarning, DefaultLogFile->FileName);
    }
    if (OnWarning) OnWarning(Text, authorText);
}

void TBrimLogEngine::LogHint(const std::string& Text) {
    auto lock = Enter();
    if (DefaultLogFile) WriteToLog(Text, mtHint, DefaultLogFile->FileName);
}

void TBrimLogEngine::CloseAllLogFiles() {
    auto lock = Enter();
    for (const auto& file : LogFiles)
        file->FinishLogFile();
}

std::unique_lock<std::recursive_mutex> TBrimLogEngine::Seize() {
    // The owner is recorded before waiting for the mutex, so any other thread entering afterwards
    // stops, while one already inside finishes and lets go.
    SeizedBy.store(std::this_thread::get_id());
    return std::unique_lock<std::recursive_mutex>(Mutex);
}

std::unique_lock<std::recursive_mutex> TBrimLogEngine::Enter() {
    std::unique_lock<std::recursive_mutex> lock(Mutex);
    std::thread::id seizedBy = SeizedBy.load();
    // A stopped thread unlocks first and then sleeps an hour at a time forever, so it never blocks
    // the seizing thread, which re-enters freely.
    if (seizedBy != std::thread::id() && seizedBy != std::this_thread::get_id()) {
        lock.unlock();
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    return lock;
}

void StartLogEngine(const std::string& programFolder) {
    // If the constructor throws, new releases the memory and LogEngine stays null.
    LogEngine = new TBrimLogEngine(programFolder);
    // Saves wait for the disk in the background; what goes wrong there is an error of the run.
    platform::ReportDiskWriteFailuresTo([](const std::string& text) { LogEngine->LogError(text); });
}
