/*
 * Drives the script functions for web requests and links through a TMainForm whose methods are Lua
 * globals, checking what scripts receive, what the server sees and what the log holds. PostUrl
 * requests go to a LocalServer found through BRIM_HTTP_PORT. In the background form, completions
 * reach the script only once WaitForAll has run them, while the blocking form calls the success or
 * error function before PostUrl returns. Bodies and answers pass through the cipher, so the tests
 * scramble what the server answers and unscramble what it receives. JumpUrl and OpenUrl are
 * checked through a fake opener on the PATH.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../scripting/ScriptTestSupport.h"
#include "LocalServer.h"
#include "WaitForRequests.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/Shutdown.h"
#include "net/BrimUrlConnect.h"
#include "net/PostScrambler.h"
#include "persist/CUnit.h"
#include "persist/Compression.h"
#include "platform/files/FileSystem.h"
#include "platform/system/MainThreadCalls.h"
#include "scripting/LuaLib.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptArgs.h"
#include "scripting/ScriptError.h"
#include "shell/MainForm.h"

namespace fs = std::filesystem;

namespace {

// Script run in SetUp: onAnswer and onError append their text to got with a prefix that tells them
// apart, and failing raises a Lua error so tests can see what a failing completion does.
const std::string Recorder = "got = {}\n"
                             "function onAnswer(text) got[#got + 1] = 'answer:' .. text end\n"
                             "function onError(text) got[#got + 1] = 'error:' .. text end\n"
                             "function failing(text) error('no use for ' .. text) end\n";

// A main form whose methods are the scripts' globals, talking to a server on 127.0.0.1 whose port is the
// engine's HTTP port; the test runs the completions as the frame loop would.
class ScriptPostTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestLogFolder();
        LogEngine->DefaultLogFile = LogEngine->FindLogFile("Log.txt");
        ScriptRuntimeFileName = "liblua5.1.so.0";
        // BindScriptRuntime loads the Lua library named above; a result of 0 or less stops the
        // test with the load error.
        ASSERT_GT(BindScriptRuntime(""), 0) << ScriptRuntimeLoadError();
        form.ScriptHost = std::make_unique<TMyLua>(false);
        // Publishing the form's methods is what makes PostUrl, JumpUrl and the others callable
        // from the scripts.
        form.ScriptHost->PublishObjectMethods(form);
        Run(Recorder);
        // Short windows and retry pauses keep requests to a refused port brief; TearDown puts the
        // defaults back.
        PostTimings().SendWindowMs = 100;
        PostTimings().BlockingSendWindowMs = 100;
        PostTimings().SendRetryPauseMs = 10;
        // The same cipher the code under test reads, so answers scrambled here unscramble there.
        cipher = PostCipherFromSettings();
        // The log size at the start, so LogLineWith searches only lines written during this test.
        logSize = ReadText(TestLogFolder() / "Log.txt").size();
    }
    void TearDown() override {
        // Requests are abandoned first so WaitForAll cannot hand a leftover completion to the
        // script, and the script host is dropped only after that.
        TBrimConnect::AbandonAll();
        WaitForAll();
        PostTimings() = TPostTimings();
        ::unsetenv("BRIM_HTTP_PORT");
        form.ScriptHost.reset();
    }

    void StartServer() {
        // The port variable is set only after Start has bound the port; tests that change the
        // variable between PostUrl calls show that each request uses the value current when it is
        // made.
        server.Start();
        ::setenv("BRIM_HTTP_PORT", std::to_string(server.Port).c_str(), 1);
    }
    // Answers every POST and GET with the bytes.
    void AnswerWith(const std::string& bytes) {
        // Copies the bytes into the lambda so they outlive the call; the same handler serves POST
        // and GET.
        auto handler = [bytes](const httplib::Request&, httplib::Response& response) {
            response.set_content(bytes, "text/plain");
        };
        server.Server.Post(".*", handler);
        server.Server.Get(".*", handler);
        StartServer();
    }

    void Run(const std::string& text) {
        lua_State* L = form.ScriptHost->State();
        // On a failed run the error message is on top of the Lua stack.
        ASSERT_EQ(form.ScriptHost->RunText(text), 0) << lua_tostring(L, -1);
    }
    std::string Text(const std::string& expression) {
        // Goes through a global so any expression, not just a name, can be read; a result Lua
        // can't turn into text comes back as "nil", and the pop leaves the stack as it was.
        Run("result = " + expression);
        lua_State* L = form.ScriptHost->State();
        lua_getglobal(L, "result");
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "nil";
        lua_pop(L, 1);
        return value;
    }
    // Returns got as one string with the entries joined by |, or the empty string while nothing
    // has arrived.
    std::string Got() { return Text("table.concat(got, '|')"); }

    // The log line holding the text, or the empty text.
    std::string LogLineWith(const std::string& text) {
        std::string log = ReadText(TestLogFolder() / "Log.txt").substr(logSize);
        size_t at = log.find(text);
        if (at == std::string::npos) return "";
        // Finds the line bounds around the match. For example, in "a\nxERRy\nb" a match at 3 gives
        // begin 2 and end 7, so the result is "xERRy"; with no newline after the match, npos -
        // begin keeps the rest of the log.
        size_t begin = log.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        return log.substr(begin, log.find('\n', at) - begin);
    }

    // Declared first, so the proxy variables are cleared before the server and form exist and are
    // restored last. The server is destroyed after the form and opens its Stall gate as it stops.
    NoProxy noProxy;
    LocalServer server;
    TMainForm form;
    TPostCipher cipher;
    size_t logSize = 0;
};

} // namespace

TEST_F(ScriptPostTest, FiveArgumentsPostTheScrambledBodyInTheBackground) {
    // The answer is a byte-order mark, then the scrambled text, then a zero byte; the script
    // receives only the unscrambled text.
    AnswerWith("\xEF\xBB\xBF" + ScramblePost("Welcome back, player", cipher) + std::string(1, '\0'));
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'game/score.php', 'name=Ann;score=120')");
    // Nothing reaches the script before the frame loop runs the completions.
    EXPECT_EQ(Got(), "");
    WaitForAll();
    EXPECT_EQ(Got(), "answer:Welcome back, player");
    auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "POST");
    // The path argument gains a leading slash.
    EXPECT_EQ(seen[0].Path, "/game/score.php");
    EXPECT_EQ(seen[0].Header("User-Agent"), "DunmarrowClient");
    EXPECT_EQ(seen[0].Header("Content-Type"), "text/plain");
    // The server sees the scrambled body, never the plain one.
    EXPECT_EQ(seen[0].Body, ScramblePost("name=Ann;score=120", cipher));
    EXPECT_NE(seen[0].Body, "name=Ann;score=120");
    // The answer text goes into the log on a line carrying the ERROR !!! mark.
    EXPECT_NE(LogLineWith("Welcome back, player").find("ERROR !!!"), std::string::npos);
}

TEST_F(ScriptPostTest, AnAnswerBeginningWithErrorPassesUnchanged) {
    // An answer starting with "Error" is passed on without unscrambling, even its trailing
    // byte-order mark.
    AnswerWith("Error: unknown player\xEF\xBB\xBF");
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'score.php', 'x')");
    WaitForAll();
    EXPECT_EQ(Got(), "answer:Error: unknown player\xEF\xBB\xBF");
}

TEST_F(ScriptPostTest, ZeroBytesEndTheTextAndOtherBytesPassAsTheyCame) {
    // Bytes from 128 up scramble to themselves, so \xC3 and \xFF come back as sent, and the zero
    // byte cuts off "rest".
    AnswerWith(ScramblePost("caf\xC3(\xFF", cipher) + std::string(1, '\0') + "rest");
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'x', 'x')");
    WaitForAll();
    EXPECT_EQ(Got(), "answer:caf\xC3(\xFF");
}

TEST_F(ScriptPostTest, AnEmptyAnswerReachesTheSuccessFunction) {
    AnswerWith("");
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'x', '')");
    WaitForAll();
    EXPECT_EQ(Got(), "answer:");
    // An empty body goes out as a bare CRLF.
    EXPECT_EQ(server.Seen().at(0).Body, "\r\n");
}

TEST_F(ScriptPostTest, ARefusedPortGivesTheErrorFunctionAndTheLogLine) {
    ::setenv("BRIM_HTTP_PORT", std::to_string(ClosedPort()).c_str(), 1);
    // The port variable names a port nothing listens on, so the connection is refused and the
    // script gets the fixed error text.
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'score.php', 'x')");
    WaitForAll();
    EXPECT_EQ(Got(), "error:Error with sending request");
    EXPECT_NE(LogLineWith("Error with sending request").find("ERROR !!!"), std::string::npos);
}

TEST_F(ScriptPostTest, TheGetFlagSendsAGet) {
    AnswerWith(ScramblePost("list", cipher));
    // A sixth argument of true turns the request into a GET to the same path.
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'lists/top.php', 'unused', true)");
    WaitForAll();
    EXPECT_EQ(Got(), "answer:list");
    ASSERT_EQ(server.Seen().size(), 1u);
    EXPECT_EQ(server.Seen()[0].Method, "GET");
    EXPECT_EQ(server.Seen()[0].Path, "/lists/top.php");
}

TEST_F(ScriptPostTest, SeveralRequestsEachReachTheirOwnFunction) {
    // Each answer echoes the word from the path and the unscrambled body, so every completion
    // shows which request it answers.
    server.Server.Post(R"(/(\w+))", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_content(
            ScramblePost(request.matches[1].str() + " " + UnscramblePost(request.body, cipher), cipher),
            "text/plain");
    });
    StartServer();
    Run("function first(t) got[#got + 1] = '1:' .. t end\n"
        "function second(t) got[#got + 1] = '2:' .. t end\n"
        "function third(t) got[#got + 1] = '3:' .. t end\n"
        "PostUrl('first', 'onError', '127.0.0.1', 'one', 'a')\n"
        "PostUrl('second', 'onError', '127.0.0.1', 'two', 'b')\n"
        "PostUrl('third', 'onError', '127.0.0.1', 'three', 'c')");
    WaitForAll();
    // The three completions can arrive in any order, so got is sorted before the comparison.
    Run("table.sort(got)");
    EXPECT_EQ(Got(), "1:one a|2:two b|3:three c");
}

TEST_F(ScriptPostTest, TheBlockingFormAnswersBeforePostUrlReturns) {
    AnswerWith("\xEF\xBB\xBF" + ScramblePost("at once", cipher) + std::string(1, '\0'));
    // A seventh argument of false makes the call blocking: the completion has already run when the
    // next statement reads got[1].
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'now.php', 'body', false, false) after = got[1]");
    EXPECT_EQ(Text("after"), "answer:at once");
    // Nothing is left running in the background.
    EXPECT_EQ(TBrimConnect::RunningCount(), 0u);
    ASSERT_EQ(server.Seen().size(), 1u);
    EXPECT_EQ(server.Seen()[0].Body, ScramblePost("body", cipher));
}

TEST_F(ScriptPostTest, TheBlockingFormGivesATimeOutToTheErrorFunctionAndABadHostTheErrorText) {
    ::setenv("BRIM_HTTP_PORT", std::to_string(ClosedPort()).c_str(), 1);
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'now.php', 'body', false, false)");
    // '\\1' puts byte 1 into the host name. That request reaches the success function with "Error"
    // put through UnscramblePost, while the refused one reaches the error function.
    Run("PostUrl('onAnswer', 'onError', 'bad host\\1name', 'now.php', 'body', false, false)");
    EXPECT_EQ(Got(), "error:Error with sending request|answer:" + UnscramblePost("Error", cipher));
    EXPECT_NE(LogLineWith("Error with sending request").find("ERROR !!!"), std::string::npos);
}

TEST_F(ScriptPostTest, TheBlockingFormWithoutAnErrorFunctionGivesTheSuccessFunctionAnEmptyAnswer) {
    ::setenv("BRIM_HTTP_PORT", std::to_string(ClosedPort()).c_str(), 1);
    // Three error functions are tried: an unset global, a global holding a number, and the empty
    // name. Each gives the success function an empty answer plus a warning naming it.
    Run("notAFunction = 12");
    for (const char* errorFunction : {"missing", "notAFunction", ""}) {
        SCOPED_TRACE(errorFunction);
        // got is reset each time so every pass checks only its own answer.
        Run("got = {} PostUrl('onAnswer', '" + std::string(errorFunction) +
            "', '127.0.0.1', 'now.php', 'body', false, false)");
        EXPECT_EQ(Got(), "answer:");
        EXPECT_NE(LogLineWith("no error function \"" + std::string(errorFunction) + "\"").find("Warning!"),
                  std::string::npos);
    }
}

TEST_F(ScriptPostTest, TheBlockingFormGivesACutAnswerToTheErrorFunction) {
    AnswerWith(ScramblePost(std::string(5000, 'a'), cipher));
    // Set after the server starts but before the request: a 5000-byte answer over the 4000-byte
    // limit reaches the error function with the limit in its text.
    PostTimings().Limits.MaxAnswerBytes = 4000;
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'now.php', 'body', false, false)");
    EXPECT_EQ(Got(), "error:Error with reading answer: longer than 4000 bytes");
}

TEST_F(ScriptPostTest, AFailingFunctionInTheBlockingFormIsFatal) {
    AnswerWith(ScramblePost("fine", cipher));
    // RunText is used rather than Run, because the completion's error leaves PostUrl as an
    // EScriptError, not as a failing result.
    EXPECT_THROW(
        form.ScriptHost->RunText("PostUrl('failing', 'onError', '127.0.0.1', 'x', 'x', false, false)"),
        EScriptError);
}

TEST_F(ScriptPostTest, AFailingFunctionInTheBackgroundEndsTheRunWithExitCodeZero) {
    // Runs the statement in a freshly started process, so the fixture's threads start there as
    // well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AnswerWith(ScramblePost("fine", cipher));
    // The failing completion ends the process with code 0 while WaitForAll runs it; reaching
    // std::exit(3) would fail the expectation.
    EXPECT_EXIT(
        {
            Run("PostUrl('failing', 'onError', '127.0.0.1', 'x', 'x')");
            WaitForAll();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptPostTest, EndingTheRunWhileRequestsRunDoesNotWaitForThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler holds the request open until the server's destructor opens the gate.
    server.Server.Post(".*", [this](const httplib::Request&, httplib::Response&) { server.Stall.Wait(); });
    StartServer();
    // ShutDown(0) must end the process with code 0 while a request still waits on the stalled
    // handler.
    EXPECT_EXIT(
        {
            Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'x', 'x')");
            ShutDown(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptPostTest, AbandonedRequestsNeverReachTheScripts) {
    server.Server.Post(".*", [this](const httplib::Request&, httplib::Response&) { server.Stall.Wait(); });
    StartServer();
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'stalled', 'x')");
    ::setenv("BRIM_HTTP_PORT", std::to_string(ClosedPort()).c_str(), 1);
    // The port is changed between the calls, so the first request goes to the stalling server and
    // the second to a refused port.
    Run("PostUrl('onAnswer', 'onError', '127.0.0.1', 'refused', 'x')");
    // Time for the refused request to finish its attempts and wait for its completion to run.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Neither completion may reach the script after AbandonAll: neither the stalled one nor the
    // refused one already waiting to run.
    TBrimConnect::AbandonAll();
    WaitForAll();
    EXPECT_EQ(Got(), "");
}

TEST_F(ScriptPostTest, CryptPostAndDecryptPostAreTheRadix64Coding) {
    // The fixed coding of "abc". The round trip below uses Lua's decimal escape \128 for a high
    // byte, and a call with no argument gives the empty text.
    EXPECT_EQ(Text("CryptPOST('abc')"), "WUHb");
    EXPECT_EQ(Text("DecryptPOST('WUHb')"), "abc");
    EXPECT_EQ(Text("DecryptPOST(CryptPOST('any text, \\128 and all'))"), "any text, \x80 and all");
    EXPECT_EQ(Text("CryptPOST()"), "");
}

TEST_F(ScriptPostTest, DepostNZipInflatesRadix64ZlibData) {
    std::string packed = "level=7;coins=120;" + std::string(200, 'z');
    std::string original = packed;
    // Compress works in place, and EncodeRadix64 then turns the zlib data into radix-64 text, the
    // form DepostNZip takes.
    ASSERT_TRUE(persist::Compress(packed));
    EncodeRadix64(packed);
    lua_State* L = form.ScriptHost->State();
    // Set through the Lua API rather than Run, so the text needs no quoting in a script.
    script::PushText(L, packed);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "packed");
    EXPECT_EQ(Text("DepostNZip(packed)"), original);
}

TEST_F(ScriptPostTest, DepostNZipRefusesToInflatePastTheLimit) {
    ::setenv("BRIM_INFLATE_LIMIT", "4096", 1);
    // The limit is 4096 bytes: inflating to exactly 4096 succeeds and one byte more gives the
    // empty text, so the limit is inclusive.
    for (size_t size : {size_t{4096}, size_t{4097}}) {
        std::string packed(size, 'z');
        ASSERT_TRUE(persist::Compress(packed));
        EncodeRadix64(packed);
        lua_State* L = form.ScriptHost->State();
        script::PushText(L, packed);
        LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "packed");
        EXPECT_EQ(Text("DepostNZip(packed)"), size == 4096 ? std::string(size, 'z') : "");
    }
    ::unsetenv("BRIM_INFLATE_LIMIT");
    // The refused inflation is logged under mydezip with the ERROR !!! mark.
    EXPECT_NE(LogLineWith("mydezip").find("ERROR !!!"), std::string::npos);
    // A line of another text, so that the next "mydezip" is written as a line of its own, not a repeat.
    LogEngine->LogMessage("DepostNZip limit checked");
}

TEST_F(ScriptPostTest, DepostNZipOfOtherTextGivesTheEmptyTextAndLogsIt) {
    // Text that isn't radix-64 zlib data inflates to nothing and is logged the same way.
    EXPECT_EQ(Text("DepostNZip('not packed at all')"), "");
    EXPECT_NE(LogLineWith("mydezip").find("ERROR !!!"), std::string::npos);
}

// A stand-in for xdg-open, first on the PATH while it lives, that writes down each argument it is given on a
// line of its record.
class FakeDesktop {
public:
    FakeDesktop() {
        fs::create_directories(FFolder);
        // Removing the record clears lines left by an earlier test.
        fs::remove(FRecord);
        // The script appends only its first argument, one per line, so each address handed over
        // shows as one line.
        std::ofstream(FFolder / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << FRecord.string() << "'\n";
        // owner_all makes the script executable.
        fs::permissions(FFolder / "xdg-open", fs::perms::owner_all);
        ::setenv("PATH", (FFolder.string() + ":" + FPath).c_str(), 1);
    }
    ~FakeDesktop() { ::setenv("PATH", FPath.c_str(), 1); }

    // The record once it holds that many lines (or after 20 s).
    std::string RecordOf(size_t lines) {
        // Polls every 5 ms because the opener can write its line after the script call has
        // returned; after 20 s the record is returned as it stands.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string record = ReadText(FRecord);
        while (std::count(record.begin(), record.end(), '\n') < static_cast<long>(lines) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            record = ReadText(FRecord);
        }
        return record;
    }

private:
    fs::path FFolder = TestLogFolder() / "fake-desktop";
    fs::path FRecord = FFolder / "opened.txt";
    // Read at construction, before the constructor body puts the fake folder first, so the
    // destructor restores the PATH as it was.
    std::string FPath = std::getenv("PATH");
};

TEST_F(ScriptPostTest, JumpUrlHandsTheAddressToTheDesktop) {
    FakeDesktop desktop;
    // An address with query marks and spaces reaches the opener as a single argument.
    Run("JumpUrl('http://games.invalid/page?a=1&b=two words')");
    EXPECT_EQ(desktop.RecordOf(1), "http://games.invalid/page?a=1&b=two words\n");
}

TEST_F(ScriptPostTest, NoOptionReachesTheOpenerAndShortcutsAreReadOnlyFromTheProgramFolder) {
    fs::path game = TestLogFolder() / "game";
    fs::path elsewhere = TestLogFolder() / "elsewhere";
    WriteText(game / "Link.url", "[InternetShortcut]\r\nURL=--help\r\n");
    WriteText(game / "survey.url", "[InternetShortcut]\r\nURL=http://survey.invalid/\r\n");
    WriteText(elsewhere / "planted.url", "[InternetShortcut]\r\nURL=http://planted.invalid/\r\n");
    std::string programFolder = platform::ProgramFolder();
    fs::path currentFolder = fs::current_path();
    // The program folder and the current folder both become game, so bare shortcut names are found
    // there while ../elsewhere leads out of it.
    platform::SetProgramFolder(game.string());
    fs::current_path(game);
    FakeDesktop desktop;
    // Addresses starting with "-", given directly or through Link.url, must not reach the opener
    // as options.
    Run("JumpUrl('--help') OpenUrl('-n') JumpUrl('-') OpenUrl('Link.url')");
    // The planted shortcut, given by full path and by a relative path out of the program folder,
    // must not be read.
    Run("OpenUrl('" + (elsewhere / "planted.url").string() + "') OpenUrl('../elsewhere/planted.url')");
    // Called on the form directly, not through a script, to check the same refusal there.
    form.OpenUrlByString("-n");
    // Only these two reach the opener.
    Run("OpenUrl('survey.url') JumpUrl('http://last.invalid/')");
    // The folders are put back before the checks, so later tests see the usual ones.
    fs::current_path(currentFolder);
    platform::SetProgramFolder(programFolder);
    // Waits for two lines only; the sorted comparison then shows that no refused address slipped
    // in.
    std::string record = desktop.RecordOf(2);
    std::vector<std::string> lines;
    // Splits on newlines; the script ends each line it writes with one.
    for (size_t at = 0; at < record.size(); at = record.find('\n', at) + 1)
        lines.push_back(record.substr(at, record.find('\n', at) - at));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"http://last.invalid/", "http://survey.invalid/"}));
    // Each refusal leaves a warning giving its reason.
    for (const char* refused :
         {"\"--help\" names an address beginning with \"-\"", "\"-n\" names an address beginning with \"-\"",
          "\"Link.url\" names an address beginning with \"-\"",
          "\"../elsewhere/planted.url\" is not in the program folder"})
        EXPECT_NE(LogLineWith(refused).find("Warning!"), std::string::npos) << refused;
}
