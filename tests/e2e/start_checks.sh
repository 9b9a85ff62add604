#!/usr/bin/env bash
# What the author hears of at start-up and of errors the engine goes on after: callbacks that are missing or
# misspelt, LoadTextures without a Textures section, a misspelt section marker, an error in A_KeyDown,
# G_Pause or G_RePause, no SetSystemResolution. A plain run warns at the line and goes on; --strict ends
# with exit code 1.
source "$(dirname "$0")/support.bash"

# check NAME INPUT EXPECTED [CALLBACK...]: the game of standard input (all callbacks completed), run plain with the input
# events (a replay file's lines; "-" for none), warns with EXPECTED, where LINE stands for the line of the
# script that holds the text "MARK" (the CALLBACKs are left undefined); run --strict, it ends with exit code 1
# and the same text (a failed callback: its script error).
check() {
    local name=$1 input=$2 expected=$3
    shift 3
    local dir
    dir=$(make_game "$name")
    complete_callbacks "$dir" "$@"
    local line
    line=$(grep -n 'MARK' "$dir/data/AllLua.lua" | head -1 | cut -d: -f1 || true)
    expected=${expected//LINE/$line}
    local replay=()
    if [ "$input" != - ]; then
        printf '%b\n' "$input" > "$dir/input.txt"
        replay=(--input "$dir/input.txt")
    fi
    run_game "$dir" --fixed-step 10 --frames 8 -w "${replay[@]}"
    expect_rc 0
    grep -qF -- "$expected" "$dir/stderr.txt" || fail "$name: $(cat "$dir/stderr.txt")"
    run_game "$dir" --fixed-step 10 --frames 8 -w --strict "${replay[@]}"
    [ "$RC" -eq 1 ] || fail "$name --strict: exit code $RC: $(cat "$dir/stderr.txt")"
    # Strict: the warning's text, or for a failed callback the script error it is.
    local strict=${expected#*warning: }
    [[ "$strict" != *'[string'* ]] || strict="[string${strict#*\[string}"
    expect_contains "$dir/stderr.txt" "$strict"
}

check nearmiss - 'data/AllLua.lua:LINE: warning: A_Keydown is not a callback: the engine calls A_KeyDown for a key or a typed character, and the script does not define it' A_KeyDown <<'LUA'
function A_Init() SetSystemResolution(64, 64, 64, 64) end
function A_Keydown(key, char) end -- MARK
LUA
check wheel - 'data/AllLua.lua:LINE: warning: A_MouseWheel is not a callback: the engine calls A_MouseWhell when the wheel turns' A_MouseWhell <<'LUA'
function A_Init() SetSystemResolution(64, 64, 64, 64) end
function A_MouseWheel(word) end -- MARK
LUA
check nosection - 'data/AllLua.lua:LINE: warning: LoadTextures finds no pictures: the script has no Textures section' <<'LUA'
function A_Init()
  SetSystemResolution(64, 64, 64, 64)
  LoadTextures("sprites") -- MARK
end
LUA
check marker - 'warning: this line is not a marker of the Textures section, which reads exactly "-- START Textures.lua"' <<'LUA'
function A_Init() SetSystemResolution(64, 64, 64, 64) end
--START Textures.lua
Textures = {
}
-- END Textures.lua
LUA
check keydown '2 key 13' 'data/AllLua.lua:LINE: warning: A_KeyDown failed and the game went on: [string "data/AllLua.lua"]:LINE: the key broke' <<'LUA'
function A_Init() SetSystemResolution(64, 64, 64, 64) end
function A_KeyDown(key, char) error("the key broke") end -- MARK
LUA
check pause '2 focus lost\n4 focus gained' 'data/AllLua.lua:LINE: warning: G_Pause failed and the game went on: [string "data/AllLua.lua"]:LINE: the pause broke' <<'LUA'
function A_Init() SetSystemResolution(64, 64, 64, 64) end
function G_Pause() error("the pause broke") end -- MARK
LUA
check repause '2 focus lost\n4 focus gained' 'data/AllLua.lua:LINE: warning: G_RePause failed and the game went on: [string "data/AllLua.lua"]:LINE: the resumption broke' <<'LUA'
function A_Init() SetSystemResolution(64, 64, 64, 64) end
function G_RePause(length) error("the resumption broke") end -- MARK
LUA
check noresolution - 'data/AllLua.lua: warning: the script never set a resolution: call SetSystemResolution(width, height, windowWidth, windowHeight) in A_Init' <<'LUA'
function A_Init() end
LUA

# The misspelt marker is reported at its own line.
dir=$(make_game markerline <<'LUA'
function A_Init() SetSystemResolution(64, 64, 64, 64) end
--START Textures.lua
LUA
)
complete_callbacks "$dir"
marker=$(grep -n '^--START' "$dir/data/AllLua.lua" | cut -d: -f1)
run_game "$dir" --fixed-step 10 --frames 2
expect_contains "$dir/stderr.txt" "data/AllLua.lua:$marker: warning: this line is not a marker"

# A complete script is quiet.
dir=$(make_game complete <<'LUA'
function A_Init() SetSystemResolution(64, 64, 64, 64) end
LUA
)
complete_callbacks "$dir"
run_game "$dir" --fixed-step 10 --frames 2 --strict
expect_rc 0
[ ! -s "$dir/stderr.txt" ] || fail "the terminal got: $(cat "$dir/stderr.txt")"
echo PASS
