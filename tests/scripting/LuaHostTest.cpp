/*
 * Tests the Lua host TLua once for each runtime in ScriptRuntimes. SetUp publishes a TProbe's
 * methods as globals, scripts run through RunText, and the tests check what the probe recorded and
 * what the script left in its globals. They cover the script:: argument and result helpers,
 * case-sensitive global names with case-insensitive method lookup, and publishing a name twice or
 * withdrawing it. They also check that a C++ exception from a published method ends the script and
 * comes out of RunText, while Lua's own errors come back as status codes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "scripting/Lua.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

namespace {

// Thrown by Fail, so the tests can expect this exact type to leave RunText.
class EProbeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A class with a few published methods that record what they read.
class TProbe : public TPublisher {
public:
    const TPublishedMethodTable* PublishedMethods() const override;

    // Reads arguments 1 to 4 as text, number, integer and boolean, then leaves three values; the
    // return of 3 is the count of results the script receives, as a, b and c in the convention
    // test.
    int Read(lua_State* L) {
        Count = script::ArgCount(L);
        Text = script::ArgText(L, 1);
        Number = script::ArgNumber(L, 2);
        Integer = script::ArgInteger(L, 3);
        Flag = script::ArgBoolean(L, 4);
        // Empties the stack, so the three values pushed next are all that is on it.
        script::DropArgs(L);
        script::PushText(L, "one");
        script::PushInteger(L, 2);
        script::PushBoolean(L, true);
        return 3;
    }
    int Fail(lua_State*) { throw EProbeError("probe failed"); }
    // Runs a second script from inside a published call; its Fail throws through this frame, so
    // the push below is never reached.
    int Nested(lua_State* L) {
        ++NestedCalls;
        Host->RunText("Fail()");
        script::PushText(L, "not reached");
        return 1;
    }
    void Poke() { ++Pokes; }

    // Set in SetUp so Nested can re-enter the same host.
    TLua* Host = nullptr;
    // The fields start at values the tests never expect from a call (-1, and true for Flag), so an
    // unchanged value shows the method did not run.
    int Count = -1;
    std::string Text;
    double Number = -1;
    int32_t Integer = -1;
    bool Flag = true;
    int Pokes = 0;
    int NestedCalls = 0;
};

// Missing has no function, yet its name is still published and counted among the callbacks; a call
// to it returns nothing.
const TPublishedMethod ProbeMethods[] = {
    {"Read", PublishedEntry<&TProbe::Read>},
    {"Fail", PublishedEntry<&TProbe::Fail>},
    {"Nested", PublishedEntry<&TProbe::Nested>},
    {"Poke", PublishedEntry<&TProbe::Poke>},
    {"Missing", nullptr},
};
const TPublishedMethodTable ProbeTable{nullptr, ProbeMethods, std::size(ProbeMethods)};

const TPublishedMethodTable* TProbe::PublishedMethods() const {
    return &ProbeTable;
}

// Reads a global as text for assertions: numbers come back in their text form, other non-strings
// as "nil", and the pop leaves the stack as it was.
std::string Global(TLua& host, const char* name) {
    lua_getglobal(host.State(), name);
    const char* text = lua_tostring(host.State(), -1);
    std::string value = text ? text : "nil";
    lua_pop(host.State(), 1);
    return value;
}

} // namespace

class LuaHostTest : public ScriptRuntimeTest {
protected:
    // Each test gets a fresh host with the probe already published, after the base fixture's own
    // set-up.
    void SetUp() override {
        ScriptRuntimeTest::SetUp();
        host = std::make_unique<TLua>(false);
        probe.Host = host.get();
        host->PublishObjectMethods(probe);
    }
    void TearDown() override {
        // The host goes before the base fixture's tear-down, the reverse of the order in SetUp.
        host.reset();
        ScriptRuntimeTest::TearDown();
    }
    int Run(const std::string& text) { return host->RunText(text); }

    std::unique_ptr<TLua> host;
    TProbe probe;
};

TEST_P(LuaHostTest, MainFormNamesAreGlobalsExactlyAsPublished) {
    TMainForm form;
    host->PublishObjectMethods(form);
    // Globals keep the exact case of the published names, so drawpicture is nil while DrawPicture
    // and showcursor are functions.
    ASSERT_EQ(Run("kind = type(DrawPicture) .. ' ' .. type(drawpicture) .. ' ' .. type(showcursor) .. ' ' .."
                  " type(DrawPoligon) .. ' ' .. type(ShowErrorAlert)"),
              0);
    EXPECT_EQ(Global(*host, "kind"), "function nil function function function");
    const TPublishedMethodTable* table = form.PublishedMethods();
    ASSERT_EQ(table->Count, 110u);
    EXPECT_STREQ(table->Methods[0].Name, "FormActivate");
    EXPECT_STREQ(table->Methods[109].Name, "showcursor");
    // One record per table entry: the probe's five, the null Missing included, plus the form's
    // 110.
    EXPECT_EQ(host->Callbacks().size(), 5u + 110u);
}

TEST_P(LuaHostTest, ArgumentsAndResultsFollowTheConvention) {
    // '2.5' is text read as a number, 7.9 rounds up to 8, and 0 counts as true in Lua.
    ASSERT_EQ(Run("a, b, c = Read('text', '2.5', 7.9, 0)"), 0);
    EXPECT_EQ(probe.Count, 4);
    EXPECT_EQ(probe.Text, "text");
    EXPECT_EQ(probe.Number, 2.5);
    EXPECT_EQ(probe.Integer, 8) << "integers are rounded, not truncated";
    EXPECT_TRUE(probe.Flag) << "0 is true in Lua";
    EXPECT_EQ(Global(*host, "a"), "one");
    EXPECT_EQ(Global(*host, "b"), "2");
    ASSERT_EQ(Run("c = tostring(c)"), 0);
    EXPECT_EQ(Global(*host, "c"), "true");
}

TEST_P(LuaHostTest, MissingArgumentsReadAsEmptyZeroAndFalse) {
    ASSERT_EQ(Run("Read()"), 0);
    EXPECT_EQ(probe.Count, 0);
    EXPECT_EQ(probe.Text, "");
    EXPECT_EQ(probe.Number, 0);
    EXPECT_EQ(probe.Integer, 0);
    EXPECT_FALSE(probe.Flag);
    ASSERT_EQ(Run("Read({}, {}, 'x', nil)"), 0);
    EXPECT_EQ(probe.Text, "");
    EXPECT_EQ(probe.Number, 0);
    EXPECT_EQ(probe.Integer, 0);
    EXPECT_FALSE(probe.Flag);
    ASSERT_EQ(Run("Read(12.5, 'n', 'y', false)"), 0);
    EXPECT_EQ(probe.Text, "12.5");
    EXPECT_FALSE(probe.Flag);
}

// Integer arguments are rounded to the nearest integer, halves to even, with either runtime (whose own
// conversions truncate), and kept to their low 32 bits.
TEST_P(LuaHostTest, IntegerArgumentsRoundToNearestWithHalvesToEven) {
    struct Case {
        const char* value;
        int32_t integer;
    };
    // 2^31 keeps its low 32 bits and reads as INT32_MIN; 2^32 + 5.5 rounds half to even to 2^32 +
    // 6 and keeps 6; -(2^32) - 1 keeps -1; NaN, infinities and non-numbers give 0.
    const Case cases[] = {
        {"0.5", 0},        {"1.5", 2},          {"2.5", 2},      {"-0.5", 0},      {"-1.5", -2},
        {"-2.5", -2},      {"127.5", 128},      {"126.5", 126},  {"1023.7", 1024}, {"767.6", 768},
        {"-7.9", -8},      {"7.4999", 7},       {"'3.5'", 4},    {"'0x10'", 16},   {"2^31", INT32_MIN},
        {"2^32 + 5.5", 6}, {"-(2^32) - 1", -1}, {"2^40 + 3", 3}, {"2^53 + 8", 8},  {"0/0", 0},
        {"1/0", 0},        {"-1/0", 0},         {"nil", 0},      {"'x'", 0},       {"true", 0},
    };
    for (const Case& c : cases) {
        // The text and number slots are filled first, so each case lands in argument 3, the
        // integer.
        ASSERT_EQ(Run(std::string("Read('', 0, ") + c.value + ")"), 0) << c.value;
        EXPECT_EQ(probe.Integer, c.integer) << c.value;
    }
}

TEST_P(LuaHostTest, MissingMethodGivesNoResultsAndNoError) {
    ASSERT_EQ(Run("n = select('#', Missing(1, 2))"), 0);
    EXPECT_EQ(Global(*host, "n"), "0");
}

TEST_P(LuaHostTest, MethodWithoutArgumentsRunsForItsEffect) {
    // Poke takes no Lua state, so the extra argument is ignored and the call returns no values.
    ASSERT_EQ(Run("n = select('#', Poke('ignored'))"), 0);
    EXPECT_EQ(probe.Pokes, 1);
    EXPECT_EQ(Global(*host, "n"), "0");
}

TEST_P(LuaHostTest, NamesAreLookedUpIgnoringCase) {
    // The global is named "reader", but the method is found under "READ" because the table lookup
    // ignores case.
    host->PublishMethod("reader", "READ", &probe);
    ASSERT_EQ(Run("reader('via alias')"), 0);
    EXPECT_EQ(probe.Text, "via alias");
}

TEST_P(LuaHostTest, PublishingTwiceKeepsBothRecordsAndTheSecondWins) {
    size_t before = host->Callbacks().size();
    // Binding the global Read to Poke adds a record rather than replacing one; the call then
    // reaches Poke, and Count stays at -1.
    host->PublishMethod("Read", "Poke", &probe);
    EXPECT_EQ(host->Callbacks().size(), before + 1);
    ASSERT_EQ(Run("Read('x')"), 0);
    EXPECT_EQ(probe.Pokes, 1);
    EXPECT_EQ(probe.Count, -1);
}

TEST_P(LuaHostTest, WithdrawnNamesStayGlobalButDoNothing) {
    // Withdrawing removes every record, yet the global Read remains: calling it raises no Lua
    // error and returns nothing.
    host->WithdrawObjectMethods(probe);
    EXPECT_TRUE(host->Callbacks().empty());
    ASSERT_EQ(Run("n = select('#', Read('x'))"), 0);
    EXPECT_EQ(Global(*host, "n"), "0");
    EXPECT_EQ(probe.Count, -1);
}

TEST_P(LuaHostTest, EngineErrorLeavesTheScriptAndIsRaisedByTheHostOperation) {
    // The exception stops the chunk at Fail, so the line before it ran and the line after did not,
    // and RunText rethrows it instead of returning a status.
    EXPECT_THROW(Run("before = 1\nFail()\nafter = 1"), EProbeError);
    EXPECT_EQ(Global(*host, "before"), "1");
    EXPECT_EQ(Global(*host, "after"), "nil");
    // The host goes on working afterwards.
    ASSERT_EQ(Run("Read('again')"), 0);
    EXPECT_EQ(probe.Text, "again");
}

TEST_P(LuaHostTest, ScriptCannotSwallowAnEngineError) {
    EXPECT_THROW(Run("ok = pcall(Fail)\nafterpcall = 1\nRead('not run')"), EProbeError);
    // The script went on after its pcall, but no further engine work was done for it.
    EXPECT_EQ(Global(*host, "afterpcall"), "1");
    // Count at -1 shows the later Read call reached no probe code.
    EXPECT_EQ(probe.Count, -1);
}

TEST_P(LuaHostTest, EngineErrorInANestedCallEndsTheOuterCallToo) {
    // The inner RunText inside Nested throws, and the same exception also leaves the outer
    // RunText, so the outer script's next line never runs.
    EXPECT_THROW(Run("Nested()\nafter = 1"), EProbeError);
    EXPECT_EQ(probe.NestedCalls, 1);
    EXPECT_EQ(Global(*host, "after"), "nil");
}

TEST_P(LuaHostTest, ScriptErrorsReturnTheLuaStatus) {
    // Lua's own errors, unlike engine exceptions, come back as the status: a syntax error while
    // loading, a runtime error while running.
    EXPECT_EQ(Run("this is not lua"), LUA_ERRSYNTAX);
    EXPECT_EQ(Run("error('boom')"), LUA_ERRRUN);
    WriteText(root / "run.lua", "fromfile = Read('file')");
    // The relative name finds the file written under root.
    EXPECT_EQ(host->RunFile("run.lua"), 0);
    EXPECT_EQ(probe.Text, "file");
}

// Each test runs once per entry of ScriptRuntimes, named by RuntimeTestName.
INSTANTIATE_TEST_SUITE_P(Runtimes, LuaHostTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);
