// The Textures section of the script lines: picture descriptions read field by field.
#include "foundation/TextConversions.h"
#include "foundation/TextLines.h"
#include "render/TexturesSection.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ReadTexturesSection(SplitTextLines(text));
    } catch (const EConvertError&) {
        // Rotate or Compress text that is not a boolean: the engine error the scripts get.
    }
    return 0;
}
