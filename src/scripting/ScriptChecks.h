#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/LuaLib.h"

// Start-up checks of a game script for its author: what would otherwise show only as a game that silently
// does nothing, or as an error much later. Each problem becomes a warning (an error under --strict).

struct TScriptProblem {
    // The line of the script text (from 1) the problem is at; 0 for the script as a whole.
    int64_t Line = 0;
    std::string Text;
};

// The callbacks the engine calls, and when.
struct TCallbackName {
    std::string_view Name;
    std::string_view When;
};
extern const std::array<TCallbackName, 13> CallbackNames;

// The callback a name narrowly misses: the same letters in another case, or at most two letters changed,
// added or dropped; empty when none is that close, and for a callback's own name.
std::string_view NearestCallback(std::string_view name);

// Problems of the text: a line that reads like a marker of the Textures section but is not one, and
// LoadTextures called by a script without a Textures section.
std::vector<TScriptProblem> CheckScriptText(const std::vector<std::string>& lines);

// Problems of the callbacks, once the script has run in the state: a callback the script does not define,
// at the line of a function whose name narrowly misses it when there is one.
std::vector<TScriptProblem> CheckCallbacks(lua_State* L);

// The line a Lua error message names ("[string \"...\"]:12: text" gives 12).
std::optional<int64_t> MessageLine(std::string_view message);
