// Point lists of the scripts: "(x1,y1)(x2,y2)..." and single "x,y" texts.
#include "foundation/SFunctions.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TPoints points;
    StrToPoints(text, points);
    MassCenter(points);
    StrToPoint(text);
    return 0;
}
