/*
 * Builds the script bundle: the lines joined with CR LF after each, then scrambled by
 * ScrambleStream under the pass word read from the engine settings.
 */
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

std::string JoinScriptLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return text;
}
