#pragma once

#include <string>

#include "net/PostScrambler.h"
#include "scripting/Lua.h"

// The answer handler of background requests, on the main thread: an answer (or error text) not beginning with
// "Error" loses its byte-order mark and trailing zero byte and is unscrambled; the text is logged as an error
// line and given to the script function of that name. When that function fails the run ends at once with exit
// code 0, without a report.
void HandlePostAnswer(TLua& host, const TPostCipher& cipher, const std::string& functionName,
                      const std::string& text);
