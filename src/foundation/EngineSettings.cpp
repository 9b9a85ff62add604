/*
 * Keeps the settings file's key-value pairs in one process-wide map. LoadEngineSettings fills the
 * map and EngineSetting reads it, looking first at the environment, then at the map, then at the
 * caller's default. Before a load, only the environment and the defaults answer.
 */
#include "foundation/EngineSettings.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include "platform/files/FileSystem.h"

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string_view Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Keys in capitals.
std::map<std::string, std::string>& FileValues() {
    static std::map<std::string, std::string> values;
    return values;
}

} // namespace

void LoadEngineSettings(const std::string& fileName) {
    auto& values = FileValues();
    values.clear();
    std::optional<std::string> text = platform::ReadWholeFile(fileName);
    if (!text) return;
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = Trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        size_t equals = line.find('=');
        // Blank lines, "#" lines and lines without "=" are skipped. The first "=" splits the line,
        // so "pass = a=b" gives key PASS and value "a=b", and a repeated key keeps its last value.
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        std::string key = UpperCase(std::string(Trimmed(line.substr(0, equals))));
        if (!key.empty()) values[key] = std::string(Trimmed(line.substr(equals + 1)));
    }
}

std::string EngineSetting(const std::string& key, const std::string& defaultValue) {
    std::string upper = UpperCase(key);
    // A set variable wins even when its value is empty.
    if (const char* overridden = std::getenv(("BRIM_" + upper).c_str())) return overridden;
    auto& values = FileValues();
    auto found = values.find(upper);
    return found == values.end() ? defaultValue : found->second;
}
