#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

// The number-conversion error of the engine: text that should be an integer or a boolean and is not.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The integer written in the text, read as StrToIntOrZero reads it; throws EConvertError with the message
// "'TEXT' is not a valid integer value" when the text is no such integer.
int32_t StrToInt(std::string_view text);

// "True" or "False" in any letter case, or a decimal number (0 is false); throws EConvertError with the
// message
// "'TEXT' is not a valid boolean value" for any other text.
bool StrToBool(std::string_view text);
