// The replay file of recorded input (--input).
#include "platform/window/InputReplay.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        platform::ParseInputReplay(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const platform::EReplayError&) {
        // A line that is not an event: the run is refused with its message.
    }
    return 0;
}
