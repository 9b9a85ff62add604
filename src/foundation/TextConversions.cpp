/*
 * Wraps the lenient integer reader and a number parser with checks that throw EConvertError.
 * StrToInt relies on StrToIntOrZero returning 0 both for a real zero and for bad text, and tells
 * them apart with IsZeroText; StrToBool accepts the two words first, then any number
 * std::from_chars reads.
 */
#include "foundation/TextConversions.h"

#include <cctype>
#include <charconv>
#include <string>

#include "foundation/SFunctions.h"

namespace {

// A zero in any of the forms StrToIntOrZero accepts: blanks, a sign, a hexadecimal prefix, then only "0"s.
bool IsZeroText(std::string_view text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    if (text[i] == '-' || text[i] == '+') ++i;
    std::string_view rest = text.substr(i);
    // A bare "0x" keeps its prefix and then fails the only-zeros test, matching StrToIntOrZero,
    // which finds no digits after it.
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        rest.remove_prefix(rest.size() > 2 ? 2 : 0);
    else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X"))
        rest.remove_prefix(1);
    // An empty rest, as for "$" alone or a lone sign, is not a zero.
    return !rest.empty() && rest.find_first_not_of('0') == std::string_view::npos;
}

} // namespace

int32_t StrToInt(std::string_view text) {
    int32_t value = StrToIntOrZero(text);
    // "abc" gives 0 and is no zero text, so it throws; "-0" and "$000" return 0.
    if (value == 0 && !IsZeroText(text))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

bool StrToBool(std::string_view text) {
    auto equalsIgnoringCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) !=
                std::tolower(static_cast<unsigned char>(word[i])))
                return false;
        return true;
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    double number = 0;
    // std::from_chars does not take a leading "+", so one is stripped here; a "-" is left for it
    // to read.
    std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Empty text or trailing characters such as "1x" throw; "0.0" gives false, and "1e3" gives
    // true.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw EConvertError("'" + std::string(text) + "' is not a valid boolean value");
    return number != 0;
}
