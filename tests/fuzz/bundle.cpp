// The script bundle: unscrambling "AllLua.luac" into its lines, and the way back.
#include "foundation/TextLines.h"
#include "scripting/ScriptBundle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text = ScrambleBundle(bytes, "talvim");
    if (text.size() != bytes.size() || ScrambleBundle(text, "talvim") != bytes) std::abort();
    std::vector<std::string> lines = SplitTextLines(text);
    JoinScriptLines(lines);
    return 0;
}
