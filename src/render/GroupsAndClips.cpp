/*
 * Defines the group and clip rectangle tables, both empty at start.
 */
#include "render/GroupsAndClips.h"

std::vector<tGroup> Groups;
std::vector<tClipRect> ClipRects;
