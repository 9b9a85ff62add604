/*
 * Tests TMyLua, which loads and runs a script given as lines, then calls its A_ callbacks for
 * engine events with their arguments. Start may also take a list of source files with their line
 * counts, which maps the joined lines back to each file's own name and line number. Load errors
 * and fatal callback errors become an EScriptError. Its report, also written to the log, holds the
 * message, the nearby script lines and a traceback, while an error in A_KeyDown is dropped.
 * Exceptions from published engine functions come out as EScriptCallError, which carries the
 * original exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "foundation/TextConversions.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptArgs.h"
#include "scripting/ScriptError.h"

namespace {

// A script whose callbacks write their arguments, joined by ",", into the global "got".
const std::vector<std::string> RecordingScript{
    "function record(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end",
    "  got = table.concat(t, ',') end",
    "function A_Init(...) record(...) end",
    "function A_Loading(...) record(...) end",
    "function A_Update(...) record(...) end",
    "function A_MouseMove(...) record(...) end",
    "function A_MouseDown(...) record(...) end",
    "function A_MouseUp(...) record(...) end",
    "function A_MouseWhell(...) record(...) end",
    "function A_KeyDown(...) record(...) if select(1, ...) == 27 then error('escape') end end",
};

// A published function that fails as engine functions do, with an engine error.
class TConverter : public TPublisher {
public:
    const TPublishedMethodTable* PublishedMethods() const override;
    // StrToInt throws EConvertError on text that is not an integer, which is the only text the
    // tests pass it.
    int Convert(lua_State* L) { return StrToInt(script::ArgText(L, 1)); }
};
const TPublishedMethod ConverterMethods[] = {{"Convert", PublishedEntry<&TConverter::Convert>}};
const TPublishedMethodTable ConverterTable{nullptr, ConverterMethods, std::size(ConverterMethods)};
const TPublishedMethodTable* TConverter::PublishedMethods() const {
    return &ConverterTable;
}

// Line i, counted from 1, reads "xi = i", so each context line in a report shows which line it
// came from.
std::vector<std::string> NumberedLines(size_t count) {
    std::vector<std::string> lines;
    for (size_t i = 1; i <= count; ++i)
        lines.push_back("x" + std::to_string(i) + " = " + std::to_string(i));
    return lines;
}

} // namespace

class MyLuaTest : public ScriptRuntimeTest {
protected:
    void SetUp() override {
        ScriptRuntimeTest::SetUp();
        host = std::make_unique<TMyLua>(false);
    }
    void TearDown() override {
        host.reset();
        ScriptRuntimeTest::TearDown();
    }
    // Reads the global written by record, giving "nil" if no callback has run yet, and pops it to
    // keep the stack unchanged.
    std::string Got() {
        lua_getglobal(host->State(), "got");
        const char* text = lua_tostring(host->State(), -1);
        std::string value = text ? text : "nil";
        lua_pop(host->State(), 1);
        return value;
    }
    // The report of the fatal error that Start raises for the lines.
    std::string ReportOf(const std::vector<std::string>& lines) {
        // Returns the report when Start throws, otherwise records a failure and returns an empty
        // text.
        try {
            host->Start(lines);
        } catch (const EScriptError& error) {
            return error.what();
        }
        ADD_FAILURE() << "no error";
        return {};
    }

    std::unique_ptr<TMyLua> host;
};

TEST_P(MyLuaTest, CallbacksReceiveTheirArgumentsInOrder) {
    host->Start(RecordingScript);
    EXPECT_EQ(host->ScriptLines(), RecordingScript);
    host->StartEngine(1500, "alpha;beta;", "level3", 4000000000.0);
    // A_Init receives 0, 2 and 1 between the first value and the rest, as the expected text shows,
    // and 4000000000.0 prints without a decimal part.
    EXPECT_EQ(Got(), "1500,0,2,1,alpha;beta;,level3,4000000000");
    host->Loading(20, 45);
    EXPECT_EQ(Got(), "20,45");
    // 4294967295 arrives whole, not wrapped to a negative 32-bit value.
    host->Update(33, 4294967295u);
    EXPECT_EQ(Got(), "33,4294967295");
    host->MouseMove(1.5, 2, 3, 4.25);
    EXPECT_EQ(Got(), "1.5,2,3,4.25");
    host->SendMouseDown(10, 20);
    EXPECT_EQ(Got(), "10,20");
    host->SendMouseUp(11, 21);
    EXPECT_EQ(Got(), "11,21");
    host->SendMouseWhell(-7864320);
    EXPECT_EQ(Got(), "-7864320");
    host->SendKeyDown(0, 65);
    EXPECT_EQ(Got(), "0,65");
    // RaiseCallback passes its trailing values, of mixed types, to the named callback in order.
    host->RaiseCallback("A_Update", TCallbackFailure::Fatal, 800, 600, true);
    EXPECT_EQ(Got(), "800,600,true");
    // Every callback call leaves the Lua stack empty.
    EXPECT_EQ(LuaApi.lua_gettop(host->State()), 0);
}

TEST_P(MyLuaTest, ErrorInKeyDownIsIgnoredAndTheStackIsUnchanged) {
    host->Start(RecordingScript);
    // A value the caller left on the stack must survive the callbacks.
    LuaApi.lua_pushstring(host->State(), "sentinel");
    size_t logSize = LogSize();
    // 27 makes A_KeyDown fail after recording; the failure is swallowed, the stack keeps its one
    // entry, and nothing about it is logged.
    host->SendKeyDown(27, 0);
    EXPECT_EQ(Got(), "27,0");
    EXPECT_EQ(LuaApi.lua_gettop(host->State()), 1);
    host->SendKeyDown(13, 0);
    EXPECT_EQ(Got(), "13,0");
    EXPECT_EQ(LuaApi.lua_gettop(host->State()), 1);
    EXPECT_STREQ(lua_tostring(host->State(), 1), "sentinel");
    EXPECT_EQ(LogSince(logSize).find("escape"), std::string::npos) << "an ignored error is not logged";
}

TEST_P(MyLuaTest, MissingFatalCallbackReportsTheNilCallWithoutContext) {
    host->Start({"x = 1"});
    try {
        host->Update(1, 2);
        FAIL() << "no error";
    } catch (const EScriptError& error) {
        std::string report = error.what();
        // With no A_Update the call of a nil value fails; the report still starts with a line
        // break, but with no line number in the message no context lines follow.
        EXPECT_EQ(report.substr(0, 2), "\r\n");
        EXPECT_NE(report.find("attempt to call a nil value"), std::string::npos) << report;
        EXPECT_EQ(report.find("]: "), std::string::npos) << report;
    }
}

TEST_P(MyLuaTest, ReportListsTheLinesAroundTheError) {
    std::vector<std::string> lines = NumberedLines(15);
    lines[11] = "error('boom')";
    size_t logSize = LogSize();
    std::string report = ReportOf(lines);
    EXPECT_NE(report.find("]:12: boom"), std::string::npos) << report;
    // The error, then the lines around it, then the traceback: in the report and in the log.
    std::string context =
        "]:12: boom\r\n    [10]: x10 = 10\r\n    [11]: x11 = 11\r\n    [12]: error('boom')\r\n"
        "    [13]: x13 = 13\r\n    [14]: x14 = 14\r\n    [15]: x15 = 15\r\nTraceback:\r\n";
    EXPECT_NE(report.find(context), std::string::npos) << report;
    std::string log = LogSince(logSize);
    size_t error = log.find("]:12: boom");
    size_t first = log.find("    [10]: x10 = 10");
    size_t last = log.find("    [15]: x15 = 15");
    size_t traceback = log.find("Traceback:");
    // The log holds the same parts in the same order as the report: message, context, traceback.
    EXPECT_LT(error, first) << log;
    EXPECT_LT(first, last) << log;
    EXPECT_LT(last, traceback) << log;
    EXPECT_NE(traceback, std::string::npos) << log;
}

TEST_P(MyLuaTest, ReportAtTheFirstAndLastLines) {
    std::vector<std::string> lines = NumberedLines(9);
    lines[0] = "error('first')";
    std::string report = ReportOf(lines);
    EXPECT_NE(
        report.find("     [1]: error('first')\r\n     [2]: x2 = 2\r\n     [3]: x3 = 3\r\n     [4]: x4 = 4"),
        std::string::npos)
        << report;
    EXPECT_EQ(report.find("[5]"), std::string::npos) << report;

    lines = NumberedLines(9);
    lines[8] = "error('last')";
    report = ReportOf(lines);
    EXPECT_NE(report.find("\r\n     [7]: x7 = 7\r\n     [8]: x8 = 8\r\n     [9]: error('last')"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("[6]"), std::string::npos) << report;
}

TEST_P(MyLuaTest, SyntaxErrorIsReportedWithItsLines) {
    std::vector<std::string> lines = NumberedLines(5);
    lines[2] = "if then";
    std::string report = ReportOf(lines);
    EXPECT_NE(report.find("]:3:"), std::string::npos) << report;
    EXPECT_NE(report.find("     [3]: if then"), std::string::npos) << report;
}

TEST_P(MyLuaTest, SevenDigitLineNumbersGetNoLeadingSpaces) {
    std::vector<std::string> lines(1000001);
    lines[999999] = "error('deep')";
    std::string report = ReportOf(lines);
    EXPECT_NE(report.find("\r\n[999998]: \r\n[999999]: \r\n[1000000]: error('deep')\r\n[1000001]: "),
              std::string::npos)
        << report.substr(0, 200);
}

TEST_P(MyLuaTest, LineNumberThatIsNoNumberFailsWithTheConversionError) {
    // The chunk is named after its first line, which here holds "]:" itself.
    std::vector<std::string> lines{"t = {} t[1] = 1 x = t[1]: y", "z = 1"};
    try {
        host->Start(lines);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_NE(std::string(error.what()).find("is not a valid integer value"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).front(), '\'');
    }
}

TEST_P(MyLuaTest, ErrorValueThatIsNoTextGivesAnEmptyMessage) {
    // The empty message, then the traceback of the main chunk.
    EXPECT_EQ(
        ReportOf({"error({})"}),
        "\r\n\r\nTraceback:\r\n  [C]: in function 'error'\r\n  [string \"error({})...\"]:1: in main chunk");
}

TEST_P(MyLuaTest, NamedChunkReportsTheFileAndATracebackOfTheCallback) {
    // Two files joined: the sound table's lines follow the script's, and keep their own line numbers.
    host->Start({"function inner(t) return t.x end", "function outer() inner(nil) end",
                 "function A_Update() outer() end"},
                {{"data/AllLua.lua", 2}, {"data/sounds/soundsID.lua", 1}});
    size_t logSize = LogSize();
    try {
        host->Update(1, 2);
        FAIL() << "no error";
    } catch (const EScriptError& error) {
        std::string report = error.what();
        // The lines around the error are those of its own file.
        EXPECT_EQ(report, "\r\n[string \"data/AllLua.lua\"]:1: attempt to index local 't' (a nil value)"
                          "\r\n     [1]: function inner(t) return t.x end"
                          "\r\n     [2]: function outer() inner(nil) end"
                          "\r\nTraceback of A_Update:"
                          "\r\n  data/AllLua.lua:1: in function 'inner'"
                          "\r\n  data/AllLua.lua:2: in function 'outer'"
                          "\r\n  data/sounds/soundsID.lua:1: in function 'A_Update'");
    }
    EXPECT_NE(LogSince(logSize).find("  data/AllLua.lua:2: in function 'outer'"), std::string::npos);
    // The stack is empty again after the failed callback.
    EXPECT_EQ(LuaApi.lua_gettop(host->State()), 0);
}

TEST_P(MyLuaTest, ErrorInALaterFileNamesThatFileAndItsLines) {
    // The sound table's third line fails: the message, the lines around it and the traceback name that file
    // and its own numbers, in the report and in the log.
    const std::vector<TScriptSource> sources{{"data/AllLua.lua", 2}, {"data/sounds/soundsID.lua", 4}};
    const std::vector<std::string> lines{"a = 1", "b = 2", "s1 = 1", "s2 = 2", "error('no sound')", "s4 = 4"};
    size_t logSize = LogSize();
    try {
        host->Start(lines, sources);
        FAIL() << "no error";
    } catch (const EScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "\r\n[string \"data/sounds/soundsID.lua\"]:3: no sound"
                                             "\r\n     [1]: s1 = 1\r\n     [2]: s2 = 2"
                                             "\r\n     [3]: error('no sound')\r\n     [4]: s4 = 4"
                                             "\r\nTraceback:\r\n  [C]: in function 'error'"
                                             "\r\n  data/sounds/soundsID.lua:3: in main chunk");
    }
    std::string log = LogSince(logSize);
    EXPECT_NE(log.find("[string \"data/sounds/soundsID.lua\"]:3: no sound"), std::string::npos) << log;
    // The joined number 5 never appears under the first file's name.
    EXPECT_EQ(log.find("data/AllLua.lua\"]:5"), std::string::npos) << log;

    // A syntax error there too; a line of the first file keeps its name.
    std::vector<std::string> broken = lines;
    broken[4] = "s3 = = 3";
    // Started without sources, the report names no file at all.
    EXPECT_EQ(ReportOf(broken).find("\r\n[string \"data/AllLua.lua\"]:5"), std::string::npos);
    try {
        host->Start(broken, sources);
    } catch (const EScriptError& error) {
        EXPECT_EQ(std::string(error.what()).find("\r\n[string \"data/sounds/soundsID.lua\"]:3:"), 0u)
            << error.what();
    }
    broken[4] = "s3 = 3";
    broken[1] = "b = = 2";
    try {
        host->Start(broken, sources);
    } catch (const EScriptError& error) {
        EXPECT_EQ(std::string(error.what()).find("\r\n[string \"data/AllLua.lua\"]:2:"), 0u) << error.what();
    }
}

TEST_P(MyLuaTest, EngineErrorInACallIsReportedAtTheScriptLineOfTheCall) {
    TConverter converter;
    host->PublishObjectMethods(converter);
    // Caught by the script's own pcall or not, an engine error ends the run at the line of the call.
    // A function the script's pcall calls has no name of its caller's to show.
    for (const auto& [call, name] : {std::pair<std::string, std::string>{"  Convert('soon')", "Convert"},
                                     {"  pcall(Convert, 'soon')", "an engine function"}}) {
        host->Start({"function helper()", call, "end", "function A_Update() helper() end"},
                    {{"data/AllLua.lua", 4}});
        size_t logSize = LogSize();
        try {
            host->Update(1, 2);
            FAIL() << "no error";
        } catch (const EScriptCallError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "\r\ndata/AllLua.lua:2: " + name +
                          ": 'soon' is not a valid integer value"
                          "\r\n     [1]: function helper()\r\n     [2]: " +
                          call +
                          "\r\n     [3]: end\r\n     [4]: function A_Update() helper() end"
                          "\r\nTraceback of A_Update:" +
                          (name == "Convert"
                               ? "\r\n  [C]: in function 'Convert'"
                               : "\r\n  [C]: in a function of the engine\r\n  [C]: in function 'pcall'") +
                          "\r\n  data/AllLua.lua:2: in function 'helper'"
                          "\r\n  data/AllLua.lua:4: in function 'A_Update'")
                << call;
            // The exception the engine function threw is kept in the script error and rethrows as
            // its own type.
            EXPECT_THROW(std::rethrow_exception(error.EngineError), EConvertError);
        }
        std::string log = LogSince(logSize);
        // In the log, the message comes before the context lines, and the context before the
        // traceback.
        EXPECT_LT(log.find("data/AllLua.lua:2: " + name + ": 'soon'"),
                  log.find("     [1]: function helper()"))
            << log;
        EXPECT_LT(log.find("     [4]: function A_Update"), log.find("Traceback of A_Update:")) << log;
        EXPECT_EQ(LuaApi.lua_gettop(host->State()), 0);
    }
}

TEST_P(MyLuaTest, MissingCallbackIsNamed) {
    host->Start({"x = 1"}, {{"data/AllLua.lua", 1}});
    try {
        host->SendMouseWhell(120);
        FAIL() << "no error";
    } catch (const EScriptError& error) {
        std::string report = error.what();
        EXPECT_NE(
            report.find("attempt to call a nil value\r\nA_MouseWhell is not defined in data/AllLua.lua"),
            std::string::npos)
            << report;
        // A missing callback gets a line naming it and the first source file instead of a
        // traceback.
        EXPECT_EQ(report.find("Traceback"), std::string::npos) << report;
    }
}

TEST_P(MyLuaTest, PlaceOfLineNamesTheFileOfTheLine) {
    const std::vector<TScriptSource> sources{{"data/AllLua.lua", 3}, {"data/sounds/soundsID.lua", 2}};
    EXPECT_EQ(PlaceOfLine(sources, 1), "data/AllLua.lua:1");
    EXPECT_EQ(PlaceOfLine(sources, 3), "data/AllLua.lua:3");
    EXPECT_EQ(PlaceOfLine(sources, 4), "data/sounds/soundsID.lua:1");
    EXPECT_EQ(PlaceOfLine(sources, 5), "data/sounds/soundsID.lua:2");
    EXPECT_EQ(PlaceOfLine(sources, 6), "line 6");
}

// Each test runs once per entry of ScriptRuntimes.
INSTANTIATE_TEST_SUITE_P(Runtimes, MyLuaTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);
