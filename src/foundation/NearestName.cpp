/*
 * Finds the candidate spelt closest to a name. NearestName allows one or two edits depending on
 * the name's length, skips candidates whose length difference alone rules them out, and runs
 * EditDistance only on the rest, keeping the first with the smallest distance.
 */
#include "foundation/NearestName.h"

#include <algorithm>
#include <cctype>

namespace {

// Names longer than this are not compared: no author misspells a name that long.
constexpr size_t LongestCompared = 256;

char Lower(char c) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The number of edits from a to b, letter case aside (optimal string alignment).
size_t EditDistance(std::string_view a, std::string_view b) {
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapping two neighbours counts as one edit: "teh" against "the" costs 1, not 2.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

} // namespace

std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string>& candidates) {
    if (name.empty() || name.size() > LongestCompared) return std::nullopt;
    const size_t allowed = name.size() <= 4 ? 1 : 2;
    std::optional<std::string> nearest;
    // For "colr", best starts at 2; "color" (distance 1) becomes nearest with best 1, then
    // "colour", two letters longer, is skipped.
    size_t best = allowed + 1;
    for (const std::string& candidate : candidates) {
        const size_t apart =
            candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        // The length difference is a lower bound on the distance, so such a candidate cannot win.
        if (apart >= best || candidate.size() > LongestCompared) continue;
        const size_t distance = EditDistance(name, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}
