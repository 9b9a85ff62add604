#!/usr/bin/env bash
# docs/scripting.md has an entry ("### `NAME`") for every function the program publishes to the scripts and
# for every callback the engine calls.
source "$(dirname "$0")/support.bash"
REFERENCE="$(dirname "$0")/../../docs/scripting.md"
[ -f "$REFERENCE" ] || fail "no $REFERENCE"

# The published functions are the native global functions that are not Lua 5.1's own.
game=$(make_game reference <<'LUA'
local lua = {}
for name in string.gmatch("assert collectgarbage dofile error gcinfo getfenv getmetatable load loadfile " ..
    "loadstring module next pcall print rawequal rawget rawset require select setfenv setmetatable tonumber " ..
    "tostring type unpack xpcall ipairs pairs newproxy", "%S+") do lua[name] = true end
local names = {}
for name, value in pairs(_G) do
  if type(value) == "function" and debug.getinfo(value, "S").what == "C" and not lua[name] then
    names[#names + 1] = name
  end
end
table.sort(names)
DataToFile("published.txt", table.concat(names, "\n") .. "\n")
QuitGame()
LUA
)
run_game "$game"
expect_rc 0
[ "$(wc -l < "$game/published.txt")" -eq 110 ] || fail "$(wc -l < "$game/published.txt") published names found"
missing=""
while read -r name; do
    grep -qxF "### \`$name\`" "$REFERENCE" || missing="$missing $name"
done < <(cat "$game/published.txt"; printf '%s\n' A_Init A_Update A_Loading A_MouseMove A_MouseDown A_MouseUp \
    A_MouseWhell A_KeyDown A_WOptions_OK_MouseUp_fromCode A_ChangeResolution G_Pause G_RePause G_EndGame)
[ -z "$missing" ] || fail "docs/scripting.md has no entry for:$missing"
echo PASS
