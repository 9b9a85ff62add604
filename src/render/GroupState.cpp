#include "render/GroupState.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

int32_t CurrentGroup = -1;
double GroupAlpha = 1;
tGroupContext GroupContext;
double GroupPointerX = 0, GroupPointerY = 0;

namespace {

// Beside the group table: the position of each group's name, and the product of the alpha factors of the
// groups up to each position, so that opening and closing the innermost group of a deep nesting costs the
// same as of a shallow one. When code sets the table directly (the splash draw), its size or its names no
// longer match, and both are made again from the table.
std::unordered_map<std::string, size_t> GroupPositions;
std::vector<double> AlphaProducts;

// The products from position `first` on, each the one before it times the group's factor (from 1), so
// GroupAlpha is the product of all factors taken from the first group to the last.
void RecomputeAlphaFrom(size_t first) {
    AlphaProducts.resize(Groups.size());
    for (size_t i = first; i < Groups.size(); ++i)
        AlphaProducts[i] = (i == 0 ? 1.0 : AlphaProducts[i - 1]) * Groups[i].AlphaFactor;
    GroupAlpha = AlphaProducts.empty() ? 1.0 : AlphaProducts.back();
}

void IndexGroupsFrom(size_t first) {
    for (size_t i = first; i < Groups.size(); ++i)
        GroupPositions.insert_or_assign(Groups[i].Name, i);
}

void RebuildGroupIndex() {
    GroupPositions.clear();
    // The first of equal names is the one found.
    for (size_t i = Groups.size(); i-- > 0;)
        GroupPositions.insert_or_assign(Groups[i].Name, i);
    RecomputeAlphaFrom(0);
}

// Position of the first group with the name, or none.
std::optional<size_t> FindGroup(const std::string& name) {
    if (GroupPositions.size() != Groups.size() || AlphaProducts.size() != Groups.size()) RebuildGroupIndex();
    auto found = GroupPositions.find(name);
    if (found != GroupPositions.end() && Groups[found->second].Name != name) {
        RebuildGroupIndex();
        found = GroupPositions.find(name);
    }
    if (found == GroupPositions.end()) return std::nullopt;
    return found->second;
}

// Beside the clip table: the position of each clip rectangle's name (names are unique there), so that opening
// and closing the innermost of a deep nesting costs the same as of a shallow one. Code that sets the table
// directly leaves the index behind; it is then made again from the table.
std::unordered_map<std::string, size_t> ClipPositions;

void IndexClipRectsFrom(size_t first) {
    for (size_t i = first; i < ClipRects.size(); ++i)
        ClipPositions.insert_or_assign(ClipRects[i].Name, i);
}

std::optional<size_t> FindClipRect(const std::string& name) {
    auto found = ClipPositions.find(name);
    if (ClipPositions.size() != ClipRects.size() ||
        (found != ClipPositions.end() && ClipRects[found->second].Name != name)) {
        ClipPositions.clear();
        IndexClipRectsFrom(0);
        found = ClipPositions.find(name);
    }
    if (found == ClipPositions.end()) return std::nullopt;
    return found->second;
}

// The effective rectangles from position `first` on, each its own rectangle cut to the one before it.
void RecomputeClipRectsFrom(size_t first) {
    for (size_t i = first; i < ClipRects.size(); ++i) {
        tClipRect& clip = ClipRects[i];
        clip.Effective = clip.Own;
        if (i == 0) continue;
        const tDoubleRect& before = ClipRects[i - 1].Effective;
        clip.Effective.Left = std::max(clip.Own.Left, before.Left);
        clip.Effective.Top = std::max(clip.Own.Top, before.Top);
        clip.Effective.Right = std::min(clip.Own.Right, before.Right);
        clip.Effective.Bottom = std::min(clip.Own.Bottom, before.Bottom);
    }
}

// Takes the clip rectangle at the position out of the table; the ones after it move up one place.
void RemoveClipRect(size_t position) {
    ClipPositions.erase(ClipRects[position].Name);
    ClipRects.erase(ClipRects.begin() + std::ptrdiff_t(position));
    IndexClipRectsFrom(position);
    RecomputeClipRectsFrom(position);
}

// Into 0..limit; anything that is not at least 0 (NaN too) becomes 0.
double Clamp(double value, double limit) {
    if (!(value >= 0)) return 0;
    return std::min(value, limit);
}

} // namespace

void ResetGroupState() {
    CurrentGroup = -1;
    GroupContext = {};
    GroupAlpha = 1;
    GroupPointerX = GroupPointerY = 0;
}

void BeginGroup(const tGroup& group, double pointerX, double pointerY) {
    size_t position = Groups.size();
    if (const std::optional<size_t> found = FindGroup(group.Name)) {
        position = *found;
        Groups[position] = group;
    } else {
        Groups.push_back(group);
        GroupPositions.emplace(group.Name, position);
    }
    RecomputeAlphaFrom(position);
    CurrentGroup = int32_t(position);
    GroupContext = {group.Tx, group.Ty, group.Sx, group.Sy};
    const tGroup& last = Groups.back();
    GroupPointerX = (pointerX - last.Tx) / last.Sx;
    GroupPointerY = (pointerY - last.Ty) / last.Sy;
}

void EndGroup(const std::string& name) {
    if (CurrentGroup == -1) return;
    if (const std::optional<size_t> found = FindGroup(name)) {
        GroupPositions.erase(name);
        Groups.erase(Groups.begin() + std::ptrdiff_t(*found));
        IndexGroupsFrom(*found);
        RecomputeAlphaFrom(*found);
    }
    GroupAlpha = AlphaProducts.empty() ? 1.0 : AlphaProducts.back();
    if (!Groups.empty()) {
        CurrentGroup = int32_t(Groups.size() - 1);
        const tGroup& last = Groups.back();
        GroupContext = {last.Tx, last.Ty, last.Sx, last.Sy};
    } else {
        CurrentGroup = -1;
        GroupContext = {};
    }
}

void BeginClipRect(const std::string& name, double x1, double y1, double x2, double y2,
                   const tClipLimits& limits) {
    // Row-vector transform, the innermost group first: each group's scale, then its translation (pivots are
    // not used), then the screen scale of full screen.
    double m11 = 1, m22 = 1, m41 = 0, m42 = 0;
    auto scale = [&](double sx, double sy) { m11 *= sx, m41 *= sx, m22 *= sy, m42 *= sy; };
    for (auto group = Groups.rbegin(); group != Groups.rend(); ++group) {
        if (group->Sx != 1 || group->Sy != 1) scale(group->Sx, group->Sy);
        if (group->Tx != 0 || group->Ty != 0) m41 += group->Tx, m42 += group->Ty;
    }
    double width = limits.Width, height = limits.Height;
    if (limits.ScaleX != 1 || limits.ScaleY != 1) {
        scale(limits.ScaleX, limits.ScaleY);
        width *= limits.ScaleX;
        height *= limits.ScaleY;
    }
    const tDoubleRect own{Clamp(x1 * m11 + m41, width), Clamp(y1 * m22 + m42, height),
                          Clamp(x2 * m11 + m41, width), Clamp(y2 * m22 + m42, height)};
    if (!(own.Left < own.Right && own.Top < own.Bottom)) return;
    if (const std::optional<size_t> found = FindClipRect(name)) RemoveClipRect(*found);
    ClipRects.push_back({name, own, {x1, y1, x2, y2}, own});
    ClipPositions.insert_or_assign(name, ClipRects.size() - 1);
    RecomputeClipRectsFrom(ClipRects.size() - 1);
}

void EndClipRect(const std::string& name) {
    if (const std::optional<size_t> found = FindClipRect(name)) RemoveClipRect(*found);
}
