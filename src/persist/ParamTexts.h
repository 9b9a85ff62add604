#pragma once

#include <string>
#include <string_view>

class tAssArray;

// The texts through which the scripts hand over their settings and profiles: items "key=value", each ended by
// ";".
namespace persist {

// The value of a setting in a lower-cased parameter text: found by a plain search for the name anywhere in
// the text, it starts one character after the name (the "=" there is skipped, not tested) and runs to the
// next ";" or the end. The empty string when the name does not occur.
std::string FindSetting(std::string_view lowerText, std::string_view name);

// Adds every non-empty item before a ";" to the store with AddLine, after removing CR, LF and TAB characters
// from the start of the remaining text before each item. Text after the last ";" is ignored.
void AddItemsFromText(tAssArray& store, std::string_view text);

} // namespace persist
