#pragma once

#include "platform/files/FileSystem.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of key/value text pairs backed by text files: the settings and the player profiles. Keys
// are compared exactly and may repeat; lookups find the first. A file holds one "key=value" line per entry,
// each ended by CR LF, either plain or passed through ScrambleStream with the store's key.
//
// Several files can feed one store through slots 0 to 3. An entry belongs to the slot given by the first
// character of its key as a decimal digit (anything else, and an empty key, count as 0); slots 1 to 3 also
// take the digits 4 to 6, and the digits 7 to 9 belong to no slot.
class tAssArray {
public:
    struct TItem {
        std::string Key;
        std::string Value;
        bool operator==(const TItem&) const = default;
    };

    // A store of plain files, or of files scrambled with the given key.
    tAssArray(bool plain, std::string scrambleKey);

    // Appends the pair unless the key is present.
    void AddItem(const std::string& key, const std::string& value);
    // "key=value" (split at the first "=") goes through AddItem; a text without "=" adds nothing.
    void AddLine(std::string_view text);
    // AddLine of every text in order, in time linear in their number (a whole profile arrives at once).
    void AddLines(std::span<const std::string_view> texts);
    // Replaces the value of the first entry with the key; nothing when there is none.
    void SetItem(const std::string& key, const std::string& value);
    // Replaces the value at a 0-based index; nothing when the index is outside the list.
    void SetItemAt(int index, const std::string& value);

    void Clear();
    int IndexOfKey(const std::string& key) const;
    bool IsExcludedKey(const std::string& key) const;

    // Appends one entry per line of the file (no lookup of existing keys); a missing file adds nothing. A
    // scrambled file that does not unscramble into text adds ("corrupt", "true") and ("corruptplayer", slot)
    // instead. Throws std::runtime_error when the file exists but cannot be read.
    void LoadFromFile(const std::string& path, int slot);
    // Writes every entry, leaving out the excluded keys when UseExclusions is set. The file is replaced
    // atomically, so a failure leaves the old file whole; the failure is thrown (std::system_error).
    void SaveToFile(const std::string& path) const;
    // Writes the entries of one slot, replacing the file atomically. A failure is ignored: the old file
    // stays.
    void SaveSlotToFile(const std::string& path, int slot) const;
    // Hands slot i for paths[i], for every path given, to the background writer as one set, and returns at
    // once: the files are replaced all or none, also when the process ends in the middle. A failure goes to
    // the report on the writer's thread (or is thrown, when the paths themselves are wrong); when it comes
    // before the replacements, every old file stays.
    void SaveSlotsToFiles(std::span<const std::string> paths,
                          std::function<void(const platform::EFileError&)> report) const;

    std::vector<TItem> Items;
    bool Plain;
    std::string ScrambleKey;
    std::vector<std::string> Exclusions;
    bool UseExclusions = false;

private:
    // The file's bytes for the text: the text itself, or scrambled.
    std::string FileBytes(std::string text) const;
    // The file's bytes for the entries of one slot.
    std::string SlotBytes(int slot) const;
};
