/*
 * Finds start-up problems of a game script. CheckScriptText scans the raw lines for comments that
 * nearly spell a Textures marker and for LoadTextures without a section. CheckCallbacks walks the
 * globals of a state that has run the script, looking for callbacks it lacks and functions whose
 * names nearly match one. MessageLine reads the line number from a Lua error message. The
 * near-miss tests rest on EditDistance.
 */
#include "scripting/ScriptChecks.h"

#include <algorithm>
#include <cctype>
#include <map>

// The order here is the order of the missing-callback list; each name is the exact global the
// engine looks up, spelling included.
const std::array<TCallbackName, 13> CallbackNames{{
    {"A_Init", "once, before the first frame"},
    {"A_Update", "every frame"},
    {"A_Loading", "every frame of a LoadTextures or LoadPictures with progress"},
    {"A_MouseMove", "when the pointer moves"},
    {"A_MouseDown", "when the left button goes down"},
    {"A_MouseUp", "when the left button goes up"},
    {"A_MouseWhell", "when the wheel turns"},
    {"A_KeyDown", "for a key or a typed character"},
    {"A_ChangeResolution", "after the window mode or the device changed"},
    {"A_WOptions_OK_MouseUp_fromCode", "on Alt+Enter"},
    {"G_Pause", "when the window loses the focus"},
    {"G_RePause", "when the window gets the focus back"},
    {"G_EndGame", "when the window is closed"},
}};

namespace {

constexpr std::string_view StartMarker = "-- START Textures.lua";
constexpr std::string_view EndMarker = "-- END Textures.lua";

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The number of letters to change, add or drop to turn one text into the other.
size_t EditDistance(std::string_view a, std::string_view b) {
    // Keeps one row of the usual table: before row i is updated, row[j] is the distance between
    // b's first j letters and a's first i-1, and diagonal keeps the old row[j-1]. "cat" to "cut"
    // ends at 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A comment line without its spaces and dashes, in lower case: what a marker reads like however it is spelt.
std::string MarkerShape(std::string_view line) {
    // E.g. "--START textures.lua" and "-- start Textures.lua" both become "starttextures.lua".
    std::string shape;
    for (char c : Lower(line))
        if (c != ' ' && c != '\t' && c != '-') shape += c;
    return shape;
}

// The code of a line: the text before a "--" comment (strings that hold "--" are rare enough in calls of
// LoadTextures to be ignored).
std::string_view CodeOf(std::string_view line) {
    return line.substr(0, line.find("--"));
}

} // namespace

std::string_view NearestCallback(std::string_view name) {
    const std::string lower = Lower(name);
    std::string_view nearest;
    // best starts at 3, so only distances of 2 or less qualify. The strict < keeps the earlier
    // callback on a tie, and comparing in lower case lets "a_update" reach A_Update at 0.
    size_t best = 3;
    for (const TCallbackName& callback : CallbackNames) {
        // An exact, case-sensitive match is a callback itself, not a miss.
        if (callback.Name == name) return {};
        const size_t distance = EditDistance(lower, Lower(callback.Name));
        if (distance < best) {
            best = distance;
            nearest = callback.Name;
        }
    }
    return nearest;
}

std::vector<TScriptProblem> CheckScriptText(const std::vector<std::string>& lines) {
    std::vector<TScriptProblem> problems;
    bool hasSection = false;
    std::optional<int64_t> loadLine;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int64_t number = int64_t(i) + 1;
        // Only the exact start marker counts as a section; the end marker alone does not.
        if (line == StartMarker) hasSection = true;
        if (line == StartMarker || line == EndMarker) continue;
        // Exact markers were skipped above, so a correct marker is never reported; a line indented
        // before its "--" is treated as code.
        if (line.starts_with("--")) {
            const std::string shape = MarkerShape(line);
            for (std::string_view marker : {StartMarker, EndMarker})
                if (EditDistance(shape, MarkerShape(marker)) <= 2)
                    problems.push_back(
                        {number, "this line is not a marker of the Textures section, which reads "
                                 "exactly \"" +
                                     std::string(marker) + "\" (on a line of its own)"});
            continue;
        }
        // Only the first LoadTextures call outside a comment is kept, as the place of the
        // missing-section problem.
        if (!loadLine && CodeOf(line).find("LoadTextures") != std::string_view::npos) loadLine = number;
    }
    if (loadLine && !hasSection)
        problems.push_back(
            {*loadLine, "LoadTextures finds no pictures: the script has no Textures section (a line "
                        "\"" +
                            std::string(StartMarker) + "\", a line skipped, the picture lines, a line \"" +
                            std::string(EndMarker) + "\")"});
    return problems;
}

std::vector<TScriptProblem> CheckCallbacks(lua_State* L) {
    // The script's own functions by name, with the line each was defined at.
    std::map<std::string, int64_t> functions;
    const int top = LuaApi.lua_gettop(L);
    LuaApi.lua_pushnil(L);
    while (LuaApi.lua_next(L, LUA_GLOBALSINDEX) != 0) {
        // Only string-named Lua functions count: C functions have no script line to point at.
        if (LuaApi.lua_type(L, -2) == LUA_TSTRING && LuaApi.lua_type(L, -1) == LUA_TFUNCTION &&
            !LuaApi.lua_iscfunction(L, -1)) {
            // The key is already a string, so lua_tostring does not convert it in place, which
            // would upset lua_next.
            std::string name = lua_tostring(L, -2);
            lua_Debug info{};
            // The copy is pushed because ">S" pops the function it describes; linedefined is the
            // line its definition starts at.
            LuaApi.lua_pushvalue(L, -1);
            LuaApi.lua_getinfo(L, ">S", &info);
            functions[name] = info.linedefined;
        }
        lua_pop(L, 1);
    }
    LuaApi.lua_settop(L, top);

    std::vector<TScriptProblem> problems;
    std::string missing;
    for (const TCallbackName& callback : CallbackNames) {
        lua_getglobal(L, std::string(callback.Name).c_str());
        const bool defined = LuaApi.lua_type(L, -1) == LUA_TFUNCTION;
        lua_pop(L, 1);
        if (defined) continue;
        // The map is ordered by name, so among several near misses the alphabetically first is
        // reported. NearestCallback's single answer ties each function to at most one callback.
        auto nearMiss = std::find_if(functions.begin(), functions.end(), [&](const auto& function) {
            return NearestCallback(function.first) == callback.Name;
        });
        if (nearMiss != functions.end())
            problems.push_back({nearMiss->second, nearMiss->first + " is not a callback: the engine calls " +
                                                      std::string(callback.Name) + " " +
                                                      std::string(callback.When) +
                                                      ", and the script does not define it"});
        else
            missing += (missing.empty() ? "" : ", ") + std::string(callback.Name) + " (" +
                       std::string(callback.When) + ")";
    }
    // Callbacks with no near miss share one whole-script problem, e.g. "A_Init (once, before the
    // first frame), G_Pause (...)".
    if (!missing.empty())
        problems.push_back({0, "the engine calls callbacks that the script does not define: " + missing});
    return problems;
}

// Reads the digits right after the first "]:": [string "x"]:12: oops gives 12. No "]:", or no
// digit after it, gives nothing.
std::optional<int64_t> MessageLine(std::string_view message) {
    const size_t mark = message.find("]:");
    if (mark == std::string_view::npos) return std::nullopt;
    int64_t line = 0;
    size_t i = mark + 2;
    if (i >= message.size() || !std::isdigit(static_cast<unsigned char>(message[i]))) return std::nullopt;
    for (; i < message.size() && std::isdigit(static_cast<unsigned char>(message[i])); ++i)
        line = line * 10 + (message[i] - '0');
    return line;
}
