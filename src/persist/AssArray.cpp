/*
 * Stores key/value pairs in order, fills them from lines or files, and writes them back whole or
 * slot by slot. Loading and saving share one in-place ScrambleStream call with the store's key,
 * used both to unscramble a file that was read and to scramble text to be written. Slot files are
 * built by filtering entries on their key's first character, so each write reflects the entries at
 * the moment of the call.
 */
#include "persist/AssArray.h"

#include "foundation/TextLines.h"
#include "persist/CUnit.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <unordered_set>

namespace {

int SlotOfKey(const std::string& key) {
    return !key.empty() && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0;
}

bool BelongsToSlot(const std::string& key, int slot) {
    int digit = SlotOfKey(key);
    // Example: key "5gold" has digit 5 and belongs to slot 2 (5 == 2 + 3); "8x" belongs to none,
    // and the slot >= 1 test keeps slot 0 from taking keys that begin with 3.
    return digit == slot || (slot >= 1 && slot <= 3 && digit == slot + 3);
}

void AppendLine(std::string& text, const tAssArray::TItem& item) {
    text += item.Key;
    text += '=';
    text += item.Value;
    text += "\r\n";
}

} // namespace

tAssArray::tAssArray(bool plain, std::string scrambleKey)
    : Plain(plain), ScrambleKey(std::move(scrambleKey)) {}

void tAssArray::AddItem(const std::string& key, const std::string& value) {
    // The lookup scans the whole list, so each call costs time linear in its length.
    if (IndexOfKey(key) < 0) Items.push_back({key, value});
}

void tAssArray::AddLine(std::string_view text) {
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    AddItem(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
}

void tAssArray::AddLines(std::span<const std::string_view> texts) {
    // A set of the keys already present replaces the scan of AddItem; a key repeated among the
    // texts keeps its first value, as repeated AddLine calls would.
    std::unordered_set<std::string> keys;
    keys.reserve(Items.size() + texts.size());
    for (const TItem& item : Items)
        keys.insert(item.Key);
    for (std::string_view text : texts) {
        size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        std::string key(text.substr(0, equals));
        if (keys.insert(key).second) Items.push_back({std::move(key), std::string(text.substr(equals + 1))});
    }
}

void tAssArray::SetItem(const std::string& key, const std::string& value) {
    SetItemAt(IndexOfKey(key), value);
}

void tAssArray::SetItemAt(int index, const std::string& value) {
    if (index >= 0 && static_cast<size_t>(index) < Items.size()) Items[index].Value = value;
}

void tAssArray::Clear() {
    Items.clear();
}

int tAssArray::IndexOfKey(const std::string& key) const {
    auto found = std::find_if(Items.begin(), Items.end(), [&](const TItem& item) { return item.Key == key; });
    return found == Items.end() ? -1 : static_cast<int>(found - Items.begin());
}

bool tAssArray::IsExcludedKey(const std::string& key) const {
    return std::find(Exclusions.begin(), Exclusions.end(), key) != Exclusions.end();
}

void tAssArray::LoadFromFile(const std::string& path, int slot) {
    if (!platform::FileExists(path)) return;
    std::string text = platform::ReadWholeFileOrThrow(path);
    if (!Plain) {
        ScrambleStream(text, text, ScrambleKey);
        // A file that does not unscramble into text contributes none of its lines.
        if (!IsTextStream(text)) {
            Items.push_back({"corrupt", "true"});
            Items.push_back({"corruptplayer", std::to_string(slot)});
            return;
        }
    }
    for (const std::string& line : SplitTextLines(text)) {
        size_t equals = line.find('=');
        // A line without "=" still adds an entry, with empty key and value, unlike AddLine; such
        // an entry counts for slot 0.
        if (equals == std::string::npos)
            Items.push_back({});
        else
            Items.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
}

std::string tAssArray::FileBytes(std::string text) const {
    if (!Plain) ScrambleStream(text, text, ScrambleKey);
    return text;
}

void tAssArray::SaveToFile(const std::string& path) const {
    std::string text;
    for (const TItem& item : Items) {
        // Exclusions apply only here; slot saves write excluded keys as well.
        if (!UseExclusions || !IsExcludedKey(item.Key)) AppendLine(text, item);
    }
    platform::ReplaceFileAtomically(path, FileBytes(std::move(text)));
}

std::string tAssArray::SlotBytes(int slot) const {
    std::string text;
    for (const TItem& item : Items) {
        if (BelongsToSlot(item.Key, slot)) AppendLine(text, item);
    }
    return FileBytes(std::move(text));
}

void tAssArray::SaveSlotToFile(const std::string& path, int slot) const {
    try {
        platform::ReplaceFileAtomically(path, SlotBytes(slot));
    } catch (const std::exception&) {
        // A slot save that cannot be written leaves the previous file in place; the next change saves again.
    }
}

void tAssArray::SaveSlotsToFiles(std::span<const std::string> paths,
                                 std::function<void(const platform::EFileError&)> report) const {
    std::vector<platform::FileContent> files;
    files.reserve(paths.size());
    for (size_t slot = 0; slot < paths.size(); ++slot)
        files.push_back({paths[slot], SlotBytes(static_cast<int>(slot))});
    platform::ReplaceFilesInBackground(files, std::move(report));
}
