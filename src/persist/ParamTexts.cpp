/*
 * Takes values and items out of the scripts' semicolon-ended parameter texts.
 */
#include "persist/ParamTexts.h"

#include "persist/AssArray.h"

#include <algorithm>
#include <vector>

namespace persist {

std::string FindSetting(std::string_view lowerText, std::string_view name) {
    size_t found = lowerText.find(name);
    if (found == std::string_view::npos) return {};
    // For the name "mode" in "mode=3;x=1", found is 0 and start is 5, so the value is "3".
    size_t start = found + name.size() + 1;
    if (start >= lowerText.size()) return {};
    size_t end = lowerText.find(';', start);
    return std::string(
        lowerText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

void AddItemsFromText(tAssArray& store, std::string_view text) {
    std::vector<std::string_view> items;
    // Each pass takes one item. Text after the last ";" has no terminator and is never taken.
    while (text.find(';') != std::string_view::npos) {
        text.remove_prefix(std::min(text.find_first_not_of("\r\n\t"), text.size()));
        size_t end = text.find(';');
        // An item left empty after the whitespace is removed, as between ";;", is skipped.
        if (end > 0) items.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    store.AddLines(items);
}

} // namespace persist
