#include "scripting/ScriptBundle.h"

#include "foundation/EngineSettings.h"
#include "persist/CUnit.h"

std::string BundlePassWord() {
    return EngineSetting("bundle_password", "talvim");
}

std::string ScrambleBundle(std::string bytes, std::string_view passWord) {
    std::string scrambled;
    ScrambleStream(bytes, scrambled, passWord);
    return scrambled;
}

std::vector<std::string> SplitScriptLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string JoinScriptLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return text;
}
