#pragma once

#include <cmath>
#include <cstdint>

#include "scripting/ScriptArgs.h"

// Numbers from the scripts made safe for the drawing functions: any double may arrive, NaN and infinities
// included.

using script::RoundedLowBits;

// Rounded to the nearest integer (halves to even) and held within ±limit; 0 for NaN.
inline int32_t RoundedWithin(double value, int32_t limit) {
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);
    if (rounded > limit) return limit;
    if (rounded < -limit) return -limit;
    return int32_t(rounded);
}

// All of the values are finite.
template <class... T> bool AllFinite(T... values) {
    return (std::isfinite(values) && ...);
}
