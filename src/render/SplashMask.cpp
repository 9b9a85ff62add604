/*
 * Chooses a resolution mask for splash file names, matches names against such masks with "*" and
 * "?" wildcards in any letter case, and recognises picture extensions.
 */
#include "render/SplashMask.h"

#include <cctype>
#include <cmath>

namespace {

std::string SizeMask(int32_t width, int32_t height) {
    return "*" + std::to_string(width) + "x" + std::to_string(height) + ".*";
}

char Lower(char c) {
    // The cast to an unsigned byte keeps characters above 127 valid input for std::tolower.
    return char(std::tolower(uint8_t(c)));
}

} // namespace

std::string SplashFileMask(bool fullScreen, int32_t screenWidth, int32_t screenHeight, int32_t windowWidth,
                           int32_t windowHeight) {
    std::string mask = "*1024x768.*";
    if (fullScreen) {
        const int32_t w = screenWidth, h = screenHeight;
        // These exact sizes have pictures of their own; for example, 1366 × 768 gives
        // "*1366x768.*".
        if ((w == 1366 && h == 768) || (w == 1280 && h == 800) || (w == 1280 && h == 1024) ||
            (w == 1024 && h == 768)) {
            mask = SizeMask(w, h);
        } else {
            // A screen of no height has no ratio and matches nothing.
            const double r = double(w) / double(h);
            // Later tests override earlier ones where the bands overlap. A ratio of 1.29 is within
            // 0.1 of both 4:3 and 5:4, ends at 5:4 and is then mapped to 1024 × 768 below; 1920 ×
            // 1080 gives "*1366x768.*".
            if (std::fabs(r - 4.0 / 3.0) < 0.1) mask = "*1024x768.*";
            if (std::fabs(r - 1.25) < 0.1) mask = "*1280x1024.*";
            if (std::fabs(r - 16.0 / 9.0) < 0.1) mask = "*1366x768.*";
            if (std::fabs(r - 1.6) < 0.1) mask = "*1280x800.*";
        }
    } else {
        mask = SizeMask(windowWidth, windowHeight);
    }
    if (mask == "*1280x1024.*") mask = "*1024x768.*";
    return mask;
}

bool MatchesFileMask(std::string_view name, std::string_view mask) {
    // Greedy matching with one step back to the last "*": linear in practice, never exponential.
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so an empty name matches only an empty or all-star
    // mask.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool IsSplashPictureName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = Lower(c);
    // The test looks anywhere in the name, so "a.png.bak" also passes.
    return lower.find(".png") != std::string::npos || lower.find(".jpg") != std::string::npos;
}
