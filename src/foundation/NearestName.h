#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The candidate that is spelt most like the name, letter case aside, when it is close enough to be what the
// author meant: at most one edit (a letter added, dropped, changed, or two neighbours swapped) for names of
// up to four letters, two for longer ones. The first of equally close candidates; nothing when none is close.
std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string>& candidates);
