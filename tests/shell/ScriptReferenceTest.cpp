#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/MainForm.h"

// The script reference, docs/scripting.md, keeps one entry for every name the main form publishes to the
// scripts: a function added to the table without an entry, or an entry left behind by a function taken out,
// fails here.

namespace {

std::string ReferenceText() {
    std::ifstream file(std::string(BRIM_SOURCE_DIR) + "/docs/scripting.md", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An entry: its heading line "### `Name(...)`" and the lines below it up to the next heading.
struct TEntry {
    std::string Heading;
    std::string Body;
};

// The entries of the sections "## Script functions...", by name; a name with two headings is listed twice.
std::multimap<std::string, TEntry> FunctionEntries(const std::string& text) {
    std::multimap<std::string, TEntry> entries;
    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    TEntry* current = nullptr;
    while (std::getline(lines, line)) {
        if (line.starts_with("## ")) {
            inSection = line.starts_with("## Script functions");
            current = nullptr;
            continue;
        }
        if (!inSection) continue;
        if (line.starts_with("### `")) {
            const size_t start = 5;
            size_t end = start;
            while (end < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
                ++end;
            current = &entries.emplace(line.substr(start, end - start), TEntry{line, ""})->second;
        } else if (line.starts_with("#")) {
            current = nullptr;
        } else if (current) {
            current->Body += line + "\n";
        }
    }
    return entries;
}

std::vector<std::string> PublishedNames() {
    TMainForm form;
    std::vector<std::string> names;
    for (const TPublishedMethodTable* table = form.PublishedMethods(); table; table = table->Ancestor)
        for (size_t i = 0; i < table->Count; ++i)
            names.emplace_back(table->Methods[i].Name);
    return names;
}

TEST(ScriptReference, EveryPublishedNameHasOneEntryWithAnExample) {
    const std::string text = ReferenceText();
    ASSERT_FALSE(text.empty()) << "docs/scripting.md cannot be read";
    const auto entries = FunctionEntries(text);
    const std::vector<std::string> names = PublishedNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const size_t count = entries.count(name);
        EXPECT_EQ(count, 1u) << name << " has " << count << " entries in docs/scripting.md";
        if (count != 1) continue;
        const TEntry& entry = entries.find(name)->second;
        EXPECT_NE(entry.Heading.find("### `" + name + "("), std::string::npos)
            << entry.Heading << ": the heading shows the call with its arguments";
        EXPECT_NE(entry.Body.find("Example: `"), std::string::npos) << name << " has no example";
    }
}

TEST(ScriptReference, EveryEntryNamesAPublishedFunction) {
    const auto entries = FunctionEntries(ReferenceText());
    ASSERT_FALSE(entries.empty());
    const std::vector<std::string> names = PublishedNames();
    const std::set<std::string> published(names.begin(), names.end());
    for (const auto& [name, entry] : entries)
        EXPECT_TRUE(published.contains(name))
            << entry.Heading << " documents a function the engine does not have";
}

} // namespace
