#include "render/GroupState.h"

#include <algorithm>

int32_t CurrentGroup = -1;
double GroupAlpha = 1;
tGroupContext GroupContext;
double GroupPointerX = 0, GroupPointerY = 0;

namespace {

void RecomputeGroupAlpha() {
    GroupAlpha = 1;
    for (const tGroup& group : Groups)
        GroupAlpha *= group.AlphaFactor;
}

template <class T> auto FindNamed(std::vector<T>& table, const std::string& name) {
    return std::find_if(table.begin(), table.end(), [&](const T& entry) { return entry.Name == name; });
}

void RecomputeClipRects() {
    for (size_t i = 0; i < ClipRects.size(); ++i) {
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
    auto found = FindNamed(Groups, group.Name);
    if (found != Groups.end())
        *found = group;
    else
        found = Groups.insert(Groups.end(), group);
    CurrentGroup = int32_t(found - Groups.begin());
    GroupContext = {found->Tx, found->Ty, found->Sx, found->Sy};
    const tGroup& last = Groups.back();
    GroupPointerX = (pointerX - last.Tx) / last.Sx;
    GroupPointerY = (pointerY - last.Ty) / last.Sy;
    RecomputeGroupAlpha();
}

void EndGroup(const std::string& name) {
    if (CurrentGroup == -1) return;
    auto found = FindNamed(Groups, name);
    if (found != Groups.end()) Groups.erase(found);
    if (!Groups.empty()) {
        CurrentGroup = int32_t(Groups.size() - 1);
        const tGroup& last = Groups.back();
        GroupContext = {last.Tx, last.Ty, last.Sx, last.Sy};
    } else {
        CurrentGroup = -1;
        GroupContext = {};
    }
    RecomputeGroupAlpha();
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
    if (auto found = FindNamed(ClipRects, name); found != ClipRects.end()) ClipRects.erase(found);
    ClipRects.push_back({name, own, {x1, y1, x2, y2}, own});
    RecomputeClipRects();
}

void EndClipRect(const std::string& name) {
    auto found = FindNamed(ClipRects, name);
    if (found == ClipRects.end()) return;
    ClipRects.erase(found);
    RecomputeClipRects();
}
