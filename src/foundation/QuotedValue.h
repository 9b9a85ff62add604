#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest part of a value that a warning or an error quotes.
constexpr size_t QuotedValueLength = 80;

// A value of the script quoted for the author: "TEXT" when it is short; else its first 80 bytes, or the
// length given (ending at a whole UTF-8 character), "...", and its length: "colour xxxx..." (1006 bytes).
std::string QuotedValue(std::string_view value, size_t length = QuotedValueLength);
