// The engine settings file "brim.ini".
#include "foundation/EngineSettings.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = WriteFuzzFile(data, size);
    LoadEngineSettings(path);
    // Reads a known name and an empty name after loading, so lookups run on whatever the parsed
    // input left in the settings.
    EngineSetting("bundle_password", "talvim");
    EngineSetting("", "");
    return 0;
}
