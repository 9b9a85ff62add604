#pragma once

#include <cmath>
#include <cstdint>

// Numbers from the scripts made safe for the drawing functions: any double may arrive, NaN and infinities
// included.

// Rounded to the nearest integer (halves to even), of which the low 32 bits are kept, as a rounded integer
// stored in 32 bits; the fallback for NaN and infinities.
inline uint32_t RoundedLowBits(double value, uint32_t fallback) {
    // Adding and taking away 1.5 × 2^52 rounds to an integer in the current rounding mode (halves to even):
    // exact for every magnitude below 2^51, and no library call.
    constexpr double Shift = 6755399441055744.0;
    if (std::fabs(value) < 2251799813685248.0) return uint32_t(int64_t((value + Shift) - Shift));
    if (!std::isfinite(value)) return fallback;
    double wrapped = std::fmod(std::nearbyint(value), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return uint32_t(wrapped);
}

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
