/*
 * Checks DescribeError, which turns a caught exception into a TErrorReport with a Kind and the
 * error's text Lines. Text() joins "Exception <Kind>." and the lines with '\n'. Library exceptions
 * are given engine kind names, and a file error is reported as EInOutError. A script call error
 * takes its kind from the error it wraps, splits its message on "\r\n" without an empty first
 * line, and is marked LoggedByScriptReport.
 */
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/EngineErrors.h"
#include "foundation/TextConversions.h"
#include "platform/files/FileSystem.h"
#include "scripting/ScriptError.h"
#include "shell/ErrorReport.h"

// The kind the report names for each error: the engine's own names, never those of the runtime library.
TEST(ErrorReport, EveryErrorGetsAKindOfTheEnginesOwn) {
    struct Case {
        std::exception_ptr error;
        const char* kind;
    } cases[] = {
        {std::make_exception_ptr(platform::EFileError(28, "Cannot write the file \"/s/a.txt\"")),
         "EInOutError"},
        {std::make_exception_ptr(EInOutError("WriteToLogFile cannot write")), "EInOutError"},
        {std::make_exception_ptr(EConvertError("'x' is not a valid integer value")), "EConvertError"},
        {std::make_exception_ptr(EInvalidOperation("called too early")), "EInvalidOperation"},
        {std::make_exception_ptr(std::bad_alloc()), "EOutOfMemory"},
        {std::make_exception_ptr(std::system_error(
             std::make_error_code(std::errc::resource_unavailable_try_again), "cannot start a thread")),
         "EOSError"},
        {std::make_exception_ptr(std::out_of_range("no such child")), "ERangeError"},
        {std::make_exception_ptr(std::logic_error("broken")), "EInvalidOperation"},
        {std::make_exception_ptr(std::runtime_error("The game window cannot be created")), "Exception"},
        {std::make_exception_ptr(EScriptError("\r\nboom")), "EScriptError"},
        {std::make_exception_ptr(
             EScriptCallError(std::make_exception_ptr(EConvertError("'' is not a valid integer value")),
                              "\r\ndata/AllLua.lua:2: FreeSounds: '' is not a valid integer value")),
         "EConvertError"},
    };
    // std::out_of_range is itself a std::logic_error but is reported as ERangeError rather than
    // EInvalidOperation, so the narrower type has to be matched first.
    for (const Case& c : cases) {
        TErrorReport report = DescribeError(c.error);
        EXPECT_EQ(report.Kind, c.kind);
        // No runtime library type name may appear anywhere in the text.
        EXPECT_EQ(report.Text().find("std::"), std::string::npos) << report.Text();
        // An rfind starting at position 0 matches only at the start, so this checks that the text
        // begins with the kind heading.
        EXPECT_EQ(report.Text().rfind(std::string("Exception ") + c.kind + ".\n", 0), 0u) << report.Text();
    }
}

TEST(ErrorReport, TheTextIsTheKindThenTheErrorsLines) {
    TErrorReport report = DescribeError(std::make_exception_ptr(
        EScriptCallError(std::make_exception_ptr(EConvertError("x")),
                         "\r\ndata/AllLua.lua:2: F: x\r\n     [1]: F()\r\nTraceback:")));
    // The leading "\r\n" of the script message adds no empty line, and the rest is split at each
    // "\r\n".
    EXPECT_EQ(report.Lines,
              (std::vector<std::string>{"data/AllLua.lua:2: F: x", "     [1]: F()", "Traceback:"}));
    EXPECT_TRUE(report.LoggedByScriptReport);
    EXPECT_EQ(report.Text(), "Exception EConvertError.\ndata/AllLua.lua:2: F: x\n     [1]: F()\nTraceback:");

    // An out-of-memory error gets the engine's own sentence rather than the library's what() text,
    // and it is not marked as logged by the script report.
    report = DescribeError(std::make_exception_ptr(std::bad_alloc()));
    EXPECT_EQ(report.Text(),
              "Exception EOutOfMemory.\nnot enough memory: the game needs more memory than the system "
              "gives it");
    EXPECT_FALSE(report.LoggedByScriptReport);
}
