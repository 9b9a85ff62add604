// brim-bundle: packs a game's plain script AllLua.lua into its scrambled bundle AllLua.luac, and unpacks a
// bundle back into plain text, the same way the engine does. The pass word is the engine setting
// "bundle_password" (brim.ini in the current folder, or BRIM_BUNDLE_PASSWORD), "talvim" by default.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/EngineSettings.h"
#include "foundation/TextLines.h"
#include "platform/files/FileSystem.h"
#include "scripting/ScriptBundle.h"

namespace {

const char* const Usage =
    "usage: brim-bundle pack SOURCE.lua BUNDLE.luac\n"
    "       brim-bundle unpack BUNDLE.luac SOURCE.lua\n"
    "The pass word is the setting bundle_password of ./brim.ini or BRIM_BUNDLE_PASSWORD.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "brim-bundle: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::string_view(argv[1]) != "pack" && std::string_view(argv[1]) != "unpack")) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    bool pack = std::string_view(argv[1]) == "pack";
    std::optional<std::string> input = platform::ReadWholeFile(argv[2]);
    if (!input) return Fail(std::string("cannot read ") + argv[2]);
    LoadEngineSettings("brim.ini");
    // Packing writes the lines with CR LF line ends, as the engine writes the bundle from AllLua.lua.
    std::string output = pack ? ScrambleBundle(JoinScriptLines(SplitTextLines(*input)), BundlePassWord())
                              : ScrambleBundle(std::move(*input), BundlePassWord());
    try {
        platform::ReplaceFileAtomically(argv[3], output);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    return 0;
}
