/*
 * Tests TBrimLogEngine against real files in a per-test temporary folder. The clock, local time
 * and system texts are injected through TLogEnvironment, so every line is predictable. Header,
 * Footer and Concat rebuild the default template's expected lines, and Lines reads a file back
 * while checking that each line ends in CR LF. The cases cover the time stamp, the folding of
 * repeated messages into a count, placeholder expansion and its widths, detalization filtering,
 * file creation and re-creation, several log files, and failures while writing or starting up.
 */
#include "foundation/BrimLogEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The header and footer use 80-character rules and blank lines of 80 spaces.
const std::string Equals(80, '=');
const std::string Dashes(80, '-');
const std::string Spaces(80, ' ');

// The header of the default templates with the fixture's system texts and date.
std::vector<std::string> Header(const std::string& modeInBrackets) {
    std::string version = "Log: 1.50 ";
    std::string mode = modeInBrackets + std::string(25 - modeInBrackets.size(), ' ');
    std::string date = "Tuesday  8-Dec-2009  10:16:05";
    return {Equals,
            version + mode + std::string(45 - date.size(), ' ') + date,
            "",
            "System Information:",
            "  Processor     : Intel(R) Pentium(R) 4 CPU 3.00GHz (MMX SSE SSE2)",
            "  Total Memory  : 1023 Mb",
            "  Free HD Space : 20480 Mb",
            "  OS            : Microsoft Windows XP Professional Service Pack 2 (Build 2600)",
            Dashes};
}

std::vector<std::string> Footer(int errors, int warnings, int hints) {
    // The counts are per-type totals, whether the lines were filtered or not; three lines of
    // spaces close the footer.
    return {Dashes,
            "[ Errors : " + std::to_string(errors) + " ,  Warnings : " + std::to_string(warnings) +
                " ,  Hints : " + std::to_string(hints) + " ]",
            Spaces, Spaces, Spaces};
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class BrimLogEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and different tests out of each
        // other's folders.
        root = fs::temp_directory_path() / ("brim-log-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is removed first, so one left by a crashed run cannot bring an old Log.txt
        // into this test.
        fs::remove_all(root);
        fs::create_directories(root);
        // The engine takes its start tick when it is constructed, so stamps are measured from
        // startTick.
        engine = std::make_unique<TBrimLogEngine>(Folder(), Environment());
    }
    void TearDown() override { fs::remove_all(root); }

    TLogEnvironment Environment() {
        TLogEnvironment environment;
        // The tick is read at each call, so At() moves the engine's clock.
        environment.TickCount = [this] { return tick; };
        environment.LocalTime = [] {
            platform::DateTime when;
            when.Year = 2009;
            when.Month = 12;
            when.Day = 8;
            when.DayOfWeek = 2;
            when.Hour = 10;
            when.Minute = 16;
            when.Second = 5;
            when.Millisecond = 250;
            return when;
        };
        environment.SysInfo = [](const std::string&) {
            return TSysInfoTexts{"Intel(R) Pentium(R) 4 CPU 3.00GHz (MMX SSE SSE2)", "1023 Mb",
                                 "Microsoft Windows XP Professional Service Pack 2 (Build 2600)", "20480 Mb"};
        };
        environment.TimeNames = platform::EnglishTimeNames();
        return environment;
    }

    std::string Folder() const { return root.string() + "/"; }
    std::string LogPath() const { return Folder() + "Log.txt"; }
    // Times are given from the engine's start, matching the (hh:mm:ss:mmm) stamps.
    void At(uint32_t millisecondsFromStart) { tick = startTick + millisecondsFromStart; }

    // The file's lines; every line must end with CR LF.
    static std::vector<std::string> Lines(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find("\r\n", start);
            // A trailing part with no CR LF fails the test and is dropped.
            EXPECT_NE(end, std::string::npos) << "the file does not end with CR LF";
            if (end == std::string::npos) break;
            std::string line = bytes.substr(start, end - start);
            // A line feed inside a line means some text was written with a bare LF.
            EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare line feed in: " << line;
            lines.push_back(line);
            start = end + 2;
        }
        return lines;
    }

    fs::path root;
    uint32_t startTick = 5000;
    uint32_t tick = startTick;
    std::unique_ptr<TBrimLogEngine> engine;
};

TEST_F(BrimLogEngineTest, WritesHeaderLinesFoldedRepeatsAndFooter) {
    At(203);
    engine->LogMessage("Bass_Init");
    At(1015);
    engine->LogError("D3DERR_DEVICELOST");
    // The first ERROR is written at once. The five repeats are held back and written as one "*5"
    // line when a different message arrives, stamped with that message's time.
    for (uint32_t i = 1; i <= 5; ++i) {
        At(1015 + i * 100);
        engine->LogError("D3DERR_DEVICELOST");
    }
    At(4500);
    engine->LogWarning("TMainForm.DublicateSurface surface Ball alredy exist");
    // A dot before the type text marks a first occurrence. Plain messages and hints have no type
    // text, so only the separating space shows.
    engine->LogHint("TMyLua: bundle loaded");
    engine->CloseAllLogFiles();

    std::vector<std::string> expected = Concat({
        Header("[Errors, Warnings, Hints]"),
        {"(00:00:00:203)  Bass_Init", "(00:00:01:015) .ERROR !!! D3DERR_DEVICELOST",
         "(00:00:04:500) *5 ERROR !!! D3DERR_DEVICELOST",
         "(00:00:04:500) .Warning! TMainForm.DublicateSurface surface Ball alredy exist",
         "(00:00:04:500)  TMyLua: bundle loaded"},
        Footer(6, 1, 1),
    });
    EXPECT_EQ(Lines(LogPath()), expected);
    EXPECT_EQ(Lines(LogPath())[1].size(), 80u);
}

TEST_F(BrimLogEngineTest, FoldsOnlyIdenticalTextOfTheSameType) {
    // A single repeat is written as a second full line with a blank in place of the dot, not as
    // "*1". Two or more repeats fold into "*n", and the last pending repeats are flushed by
    // CloseAllLogFiles.
    engine->LogError("lost");
    engine->LogError("lost");
    engine->LogMessage("next");
    engine->LogWarning("next"); // same text, other type
    engine->LogHint("tick");
    engine->LogHint("tick");
    engine->LogHint("tick"); // still pending when the run ends
    engine->CloseAllLogFiles();

    std::vector<std::string> expected = Concat({
        Header("[Errors, Warnings, Hints]"),
        {"(00:00:00:000) .ERROR !!! lost", "(00:00:00:000)  ERROR !!! lost", "(00:00:00:000)  next",
         "(00:00:00:000) .Warning! next", "(00:00:00:000)  tick", "(00:00:00:000) *2 tick"},
        Footer(2, 1, 3),
    });
    EXPECT_EQ(Lines(LogPath()), expected);
}

TEST_F(BrimLogEngineTest, ExpandsPlaceholdersInsideMessages) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"OS: %OS;!", "OS: Microsoft Windows XP Professional Service Pack 2 (Build 2600)!"},
        {"progress 100%done", "progress 100%done"}, // unknown, no ";": unchanged
        {"50%abc; left", "50%abc left"},            // unknown with ";": loses the ";" only
        {"%Foo||a|b;z", "%Foo|a|bz"},               // unknown: empty fields are lost
        {"rate 100%", "rate 100%"},                 // a final "%" stays
        {"[%|5|x|y;]", "[]"},                       // empty name
        {"%LogVersion|3;", "1.5"},                  // left-aligned, cut
        {"%ErrorsCount|3;", "  0"},                 // right-aligned
        {"%DateTime||yyyy-mm-dd hh:nn;", "2009-12-08 10:16"},
        {"%DetalizationMode||<|>;", "<Errors, Warnings, Hints>"},
        {"%TimeFromStart|5|s.zzz;", "1.500"},
    };
    // Each case reads the last line straight after logging, so every message must reach the file
    // at once.
    At(1500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        engine->LogMessage(c.message);
        EXPECT_EQ(Lines(LogPath()).back(), std::string("(00:00:01:500)  ") + c.shown);
    }
}

TEST_F(BrimLogEngineTest, ANonNumericWidthInAMessageCostsTheLineOnly) {
    engine->LogMessage("before");
    // The error counts in the footer even though its line is dropped.
    engine->LogError("%OS|abc;");
    engine->LogMessage("after");
    engine->CloseAllLogFiles();
    std::vector<std::string> expected = Concat({
        Header("[Errors, Warnings, Hints]"),
        {"(00:00:00:000)  before", "(00:00:00:000)  after"},
        Footer(1, 0, 0),
    });
    EXPECT_EQ(Lines(LogPath()), expected);
}

TEST_F(BrimLogEngineTest, CutsMessagesLongerThanAThousandCharacters) {
    std::string exact(1000, 'a');
    // A message of exactly 1000 characters is kept whole.
    engine->LogMessage(exact);
    EXPECT_EQ(Lines(LogPath()).back(), "(00:00:00:000)  " + exact);

    std::string longer = std::string(1000, 'b') + "X";
    engine->LogMessage(longer);
    EXPECT_EQ(Lines(LogPath()).back(), "(00:00:00:000)  " + std::string(1000, 'b') + " - Message was cut!");

    // Cut before folding: a message that differs from the last one only after the cut is a repeat of it.
    engine->LogMessage(std::string(1000, 'b') + "Y");
    engine->CloseAllLogFiles();
    std::string cutLine = "(00:00:00:000)  " + std::string(1000, 'b') + " - Message was cut!";
    EXPECT_EQ(Lines(LogPath()), Concat({Header("[Errors, Warnings, Hints]"),
                                        {"(00:00:00:000)  " + exact, cutLine, cutLine},
                                        Footer(0, 0, 0)}));
}

TEST_F(BrimLogEngineTest, AMessageOfSeveralLinesIsOneLineOfTheLog) {
    // Every line of the file starts with its time stamp: the line breaks of a message become spaces.
    engine->LogError("Exception EConvertError.\n'x' is not a valid integer value");
    // A CR LF pair becomes one space, and a lone CR or LF becomes one space each.
    engine->LogMessage("\r\nfirst\r\nsecond\rthird\n");
    engine->CloseAllLogFiles();
    EXPECT_EQ(Lines(LogPath()),
              Concat({Header("[Errors, Warnings, Hints]"),
                      {"(00:00:00:000) .ERROR !!! Exception EConvertError. 'x' is not a valid integer value",
                       "(00:00:00:000)   first second third "},
                      Footer(1, 0, 0)}));
}

TEST_F(BrimLogEngineTest, DetalizationModeFiltersLinesButNotCounters) {
    struct Case {
        uint8_t mode;
        const char* brackets;
        std::vector<std::string> lines;
    };
    // Modes 0 to 3 add errors, warnings and hints in turn. Mode 7 writes all four types while its
    // header brackets stay empty, and in every case here plain messages pass.
    const Case cases[] = {
        {0, "[]", {"(00:00:00:000)  plain"}},
        {1, "[Errors]", {"(00:00:00:000)  plain", "(00:00:00:000) .ERROR !!! error"}},
        {2,
         "[Errors, Warnings]",
         {"(00:00:00:000)  plain", "(00:00:00:000) .ERROR !!! error", "(00:00:00:000) .Warning! warning"}},
        {3,
         "[Errors, Warnings, Hints]",
         {"(00:00:00:000)  plain", "(00:00:00:000) .ERROR !!! error", "(00:00:00:000) .Warning! warning",
          "(00:00:00:000)  hint"}},
        {7,
         "[]",
         {"(00:00:00:000)  plain", "(00:00:00:000) .ERROR !!! error", "(00:00:00:000) .Warning! warning",
          "(00:00:00:000)  hint"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Each case starts with no file, so the header is the new engine's.
        fs::remove(LogPath());
        TBrimLogEngine modeEngine(Folder(), Environment());
        modeEngine.DefaultLogFile->DetalizationMode = c.mode;
        modeEngine.LogMessage("plain");
        modeEngine.LogError("error");
        modeEngine.LogWarning("warning");
        modeEngine.LogHint("hint");
        modeEngine.CloseAllLogFiles();
        // Each case counts one of each type: the filter affects lines only.
        EXPECT_EQ(Lines(LogPath()), Concat({Header(c.brackets), c.lines, Footer(1, 1, 1)}));
    }
}

TEST_F(BrimLogEngineTest, ReCreatesADeletedFileWithANewHeader) {
    // An older file is replaced, because a file overwrites by default.
    std::ofstream(LogPath()) << "last run's log\r\n";
    engine->LogMessage("first");
    EXPECT_EQ(Lines(LogPath()), Concat({Header("[Errors, Warnings, Hints]"), {"(00:00:00:000)  first"}}));

    fs::remove(LogPath());
    At(2000);
    // Deleting the file mid-run makes the next write start a new file with a fresh header; the
    // earlier lines are gone.
    engine->LogMessage("second");
    engine->CloseAllLogFiles();
    EXPECT_EQ(Lines(LogPath()),
              Concat({Header("[Errors, Warnings, Hints]"), {"(00:00:02:000)  second"}, Footer(0, 0, 0)}));
}

TEST_F(BrimLogEngineTest, KeepsAnOlderFileWhenNotOverwriting) {
    // Binary mode lets the prior line keep its exact CR LF, so Lines accepts it.
    std::ofstream(LogPath(), std::ios::binary) << "last run's log\r\n";
    engine->DefaultLogFile->Overwrite = false;
    engine->LogMessage("appended");
    EXPECT_EQ(
        Lines(LogPath()),
        Concat({{"last run's log"}, Header("[Errors, Warnings, Hints]"), {"(00:00:00:000)  appended"}}));
}

TEST_F(BrimLogEngineTest, AFileThatGetsNoLineIsNeverCreated) {
    TLogFile* game = engine->AddLogFile(Folder() + "Game.log");
    game->DetalizationMode = 1;
    // Game.log accepts only errors, so the hint is counted, but no file is created, not even the
    // default Log.txt.
    engine->WriteToLog("filtered out, but counted", mtHint, "Game.log");
    engine->CloseAllLogFiles();
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_FALSE(fs::exists(root / "Game.log"));
    EXPECT_EQ(game->HintsCount, 1);
}

TEST_F(BrimLogEngineTest, AddingAnExistingFileNameReturnsTheFirstFileWithAWarning) {
    fs::create_directories(root / "game");
    fs::create_directories(root / "other");
    TLogFile* game = engine->AddLogFile(Folder() + "game/Game.log");
    // A second file with the same name in another folder is refused: the first file is returned,
    // LogFiles holds only the default and that file, and a warning goes to the default log.
    EXPECT_EQ(engine->AddLogFile(Folder() + "other\\Game.log"), game);
    EXPECT_EQ(engine->LogFiles.size(), 2u);
    // Lookup goes by file name alone and is case-sensitive.
    EXPECT_EQ(engine->FindLogFile("Game.log"), game);
    EXPECT_EQ(engine->FindLogFile("game.log"), nullptr);

    // Redirecting the default sends LogMessage to Game.log; the warning has already gone to
    // Log.txt.
    engine->DefaultLogFile = game;
    engine->LogMessage("to the game log");
    engine->CloseAllLogFiles();
    EXPECT_EQ(
        Lines(LogPath()),
        Concat({Header("[Errors, Warnings, Hints]"),
                {"(00:00:00:000) .Warning! TBrimLogEngine.AddLogFile(Game.log) - Log file already exists!"},
                Footer(0, 1, 0)}));
    EXPECT_EQ(
        Lines(Folder() + "game/Game.log"),
        Concat({Header("[Errors, Warnings, Hints]"), {"(00:00:00:000)  to the game log"}, Footer(0, 0, 0)}));
    // The refused path never got a file.
    EXPECT_FALSE(fs::exists(root / "other" / "Game.log"));
}

TEST(TLogFile, SplitsTheFileNameAfterTheLastSeparator) {
    struct Case {
        const char* fullPath;
        const char* path;
        const char* name;
    };
    // Both slash kinds end the path, and so does ":", as in "C:Game.log".
    const Case cases[] = {
        {"C:\\Games\\Ball\\Game.log", "C:\\Games\\Ball\\", "Game.log"},
        {"/home/player/.local/share/Ball/Game.log", "/home/player/.local/share/Ball/", "Game.log"},
        {"C:Game.log", "C:", "Game.log"},
        {"Game.log", "", "Game.log"},
    };
    for (const Case& c : cases) {
        TLogFile file(c.fullPath);
        EXPECT_EQ(file.FilePath, c.path);
        EXPECT_EQ(file.FileName, c.name);
    }
}

TEST_F(BrimLogEngineTest, TimeFromStartWrapsAfterADayAndSurvivesATickWrap) {
    // 25 h 1 min 1.007 s shows as 01:01:01:007, so hours are taken modulo 24.
    At(25 * 3600 * 1000 + 61 * 1000 + 7);
    engine->LogMessage("a day later");
    EXPECT_EQ(Lines(LogPath()).back(), "(01:01:01:007)  a day later");

    tick = 0xFFFFFF00u;
    TBrimLogEngine wrapping(Folder(), Environment());
    tick = 0x00000100u; // the 32-bit tick wrapped 512 ms later
    // The elapsed time still comes out as 512 across the wrap, not as a huge value.
    wrapping.LogMessage("after the wrap");
    EXPECT_EQ(Lines(LogPath()).back(), "(00:00:00:512)  after the wrap");
}

TEST_F(BrimLogEngineTest, AnUnwritableFileCostsItsLinesAndNothingElse) {
    // The folder does not exist yet, so the first write cannot open the file.
    TLogFile* game = engine->AddLogFile(Folder() + "missing/Game.log");
    engine->WriteToLog("lost", mtError, "Game.log");
    // A failed write does not leave the file marked Busy, and the error is still counted.
    EXPECT_FALSE(game->Busy);
    EXPECT_EQ(game->ErrorsCount, 1);
    engine->LogMessage("the default log goes on");
    EXPECT_EQ(Lines(LogPath()).back(), "(00:00:00:000)  the default log goes on");

    fs::create_directories(root / "missing");
    engine->WriteToLog("written", mtError, "Game.log");
    engine->CloseAllLogFiles();
    // The footer's 2 includes the lost error. The header is written once, when the file is finally
    // created.
    EXPECT_EQ(Lines(Folder() + "missing/Game.log"), Concat({Header("[Errors, Warnings, Hints]"),
                                                            {"(00:00:00:000) .ERROR !!! written"},
                                                            Footer(2, 0, 0)}));
}

TEST_F(BrimLogEngineTest, MessagesWithoutATargetAreIgnored) {
    // A target name with no file drops the message uncounted, and a null default does the same.
    engine->WriteToLog("nobody", mtError, "Nobody.log");
    engine->DefaultLogFile = nullptr;
    engine->LogError("nowhere");
    engine->CloseAllLogFiles();
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_EQ(engine->LogFiles[0]->ErrorsCount, 0);
}

TEST_F(BrimLogEngineTest, ExpandsCountsAndTypesWithWidthPrefixAndSuffix) {
    TLogFile& file = *engine->DefaultLogFile;
    struct Case {
        int32_t repeats;
        uint8_t type;
        const char* templ;
        const char* expanded;
    };
    // Counts below 2 leave blanks as long as prefix, width and suffix together. A count wider than
    // its width keeps its last digits. The MessageType prefix shows only when no repeats are
    // pending and is blanked otherwise; hints and plain messages have no type text.
    const Case cases[] = {
        {0, mtError, "%MessagesCount|3|<|>;", "     "},    {1, mtError, "%MessagesCount|3|<|>;", "     "},
        {12, mtError, "%MessagesCount|3|<|>;", "< 12>"},   {12345, mtError, "%MessagesCount|3|<|>;", "<345>"},
        {7, mtError, "%MessagesCount||*;", "*7"},          {0, mtWarning, "%MessageType||>>;", ">>Warning!"},
        {2, mtWarning, "%MessageType||>>;", "  Warning!"}, {0, mtHint, "%MessageType||>>;", ""},
        {0, mtMessage, "%MessageType||>>;", ""},           {0, mtError, "%DetalizationMode|5|[|];", "[Erro"},
        {0, mtError, "%LogVersion|6;", "1.50  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        // LastMessage is set directly because these placeholders read the pending message's count
        // and type.
        file.LastMessage.RepeatCount = c.repeats;
        file.LastMessage.MsgType = c.type;
        EXPECT_EQ(file.ExpandTemplate(c.templ), c.expanded);
    }
}

// Widths are capped at the message length limit, so no text can ask for a line of any size; widths up to the
// limit are kept.
TEST_F(BrimLogEngineTest, WidthsAreCappedAtTheMessageLengthLimit) {
    TLogFile& file = *engine->DefaultLogFile;
    file.LastMessage.RepeatCount = 12;
    const std::pair<const char*, size_t> cases[] = {
        {"%HintsCount|100000000;", 1000},
        {"%HintsCount|1000;", 1000},
        {"%HintsCount|999;", 999},
        {"%LogVersion|2147483647;", 1000},
        {"%DateTime|5000;", 1000},
        {"%TimeFromStart|1001;", 1000},
        {"%DetalizationMode|99999|[|];", 1000},
        {"%MessagesCount|2147483647|<|>;", 1002},
    };
    // Every width is capped at 1000; for MessagesCount the one-character prefix and suffix bring
    // it to 1002.
    for (const auto& [templ, length] : cases)
        EXPECT_EQ(file.ExpandTemplate(templ).size(), length) << templ;
    // The count, or its room when there is none, comes between the prefix and the suffix.
    file.LastMessage.RepeatCount = 0;
    EXPECT_EQ(file.ExpandTemplate("%MessagesCount|2147483647|<|>;").size(), 1002u);

    // The expanded message is 1000 characters, exactly the limit, so it is written whole with no
    // cut marker.
    engine->LogMessage("%HintsCount|100000000;");
    EXPECT_EQ(Lines(LogPath()).back(), "(00:00:00:000)  " + std::string(999, ' ') + "0");
}

TEST(TLogFile, PadTextCutsTheEndLeftAlignedAndTheBeginningRightAligned) {
    EXPECT_EQ(TLogFile::PadText("abc", 5, true), "abc  ");
    EXPECT_EQ(TLogFile::PadText("abc", 5, false), "  abc");
    EXPECT_EQ(TLogFile::PadText("abcdef", 3, true), "abc");
    EXPECT_EQ(TLogFile::PadText("abcdef", 3, false), "def");
    // A width of zero or less gives an empty string.
    EXPECT_EQ(TLogFile::PadText("abc", 0, true), "");
    EXPECT_EQ(TLogFile::PadText("abc", -2, false), "");
}

TEST_F(BrimLogEngineTest, AFailingSystemQueryEndsTheEngineCreation) {
    TLogEnvironment environment = Environment();
    // The runtime_error comes out with the engine's own text in place of "no CPU".
    environment.SysInfo = [](const std::string&) -> TSysInfoTexts { throw std::runtime_error("no CPU"); };
    try {
        TBrimLogEngine failing(Folder(), environment);
        FAIL() << "the engine was created";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Exception error in TBrimLogEngine.GetSysInfo!");
    }
}

} // namespace
