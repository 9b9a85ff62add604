#pragma once

#include <exception>
#include <string>

// The top-level error report, the one place where every fatal error of the engine ends: a modal box titled
// "Application Error" that names the kind of error and gives its text (headless: standard error and the log),
// then the way out with exit code 1.
[[noreturn]] void ReportFatalError(std::exception_ptr error);
// The report's text: the kind of error on its first line, then the error's own text.
std::string FatalErrorText(std::exception_ptr error);
