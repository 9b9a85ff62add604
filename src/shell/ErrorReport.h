#pragma once

#include <exception>
#include <string>
#include <vector>

// The top-level error report, the one place where every fatal error of the engine ends: a modal box titled
// "Application Error" that names the kind of error and gives its text, the same on standard error and in the
// log, then the way out with exit code 1.

// What the report says about an error.
struct TErrorReport {
    // The engine's name of the kind of error: "EConvertError", "EInOutError", "EOutOfMemory".
    std::string Kind;
    // The error's own text, line by line.
    std::vector<std::string> Lines;
    // The lines after the first are in the log already, put there by the script's error report.
    bool LoggedByScriptReport = false;

    // "Exception EConvertError." and the text's lines, one per line: what the box shows.
    std::string Text() const;
};

// The kind and text of an error; an error of the runtime library gets a kind of the engine's own.
TErrorReport DescribeError(std::exception_ptr error);

// Writes the report on standard error ("Application Error: " and its text) and in the log, where every line
// is a message of its own: "Application Error: Exception KIND. " with the text's first line as the error,
// then the text's other lines unless they are there already.
void WriteErrorReport(const TErrorReport& report);

// Sets memory aside at start-up for the report of an error that came from the lack of memory.
void SetAsideMemoryForErrorReport();

// The report of an error that nothing handled: standard error, the log, the box; then ShutDown(1). Works when
// no memory is left.
[[noreturn]] void ReportFatalError(std::exception_ptr error);
