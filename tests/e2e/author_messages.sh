#!/usr/bin/env bash
# What a game's author sees on the terminal: warnings at the script line that caused them (once each, then a
# count naming the log), errors with the file, a traceback and the callback, a missing callback named,
# --strict turning a warning into a script error, and the command line refusing what it cannot do.
source "$(dirname "$0")/support.bash"

game=$(make_game warnings <<'LUA'
function draw_board(n)
  DrawPicture("src", "missing.png", "x", 10, "y", "ten")
  DrawPicture("missing.png", "x", 100)
end
function A_Init() SetSystemResolution(320, 200) end
function A_Update() draw_board(1) end
function G_EndGame() end
LUA
)
complete_callbacks "$game"
# The prelude takes the first lines of the file: find the lines of the two calls.
first=$(grep -n 'DrawPicture("src"' "$game/data/AllLua.lua" | cut -d: -f1)
second=$((first + 1))
run_game "$game" --fixed-step 10 --frames 3
expect_rc 0
expect_lines "$game/stderr.txt" <<OUT
data/AllLua.lua:$first: warning: DrawPicture: argument 6 is string "ten", not a number: it reads as 0
data/AllLua.lua:$first: warning: DrawPicture: there is no picture "missing.png"
data/AllLua.lua:$second: warning: DrawPicture: unknown key "missing.png"
data/AllLua.lua:$second: warning: DrawPicture: unknown key "100"
data/AllLua.lua:$second: warning: DrawPicture without the key "src" draws nothing
brim: 5 warnings; the log is $game/Log.txt
OUT
# The log file keeps its own lines only: the engine's warning in its own words, not the new ones.
expect_contains "$game/Log.txt" "Src Surface does not exists!"
expect_not_contains "$game/Log.txt" "unknown key"

# --strict: the first warning is a script error at its line, with the error report and exit code 1.
run_game "$game" --fixed-step 10 --frames 3 --strict
expect_rc 1
expect_contains "$game/stderr.txt" "[string \"data/AllLua.lua\"]:$first: warning: DrawPicture: argument 6 is string \"ten\""
expect_contains "$game/stderr.txt" "  data/AllLua.lua:$first: in function 'draw_board'"
expect_not_contains "$game/stderr.txt" "brim: 1 warning"

# The Textures section and the atlases: a line that is skipped, a line read wrong, an atlas that is stretched.
game=$(make_game atlas <<'LUA'
-- START Textures.lua
Textures = {
  {name="ball.png";Texture="balls";PosX=0;PosY=0;Width=48;Height=48;Rotate=False;Compress=False;};
{name="bat.png";PosX=0;Texture="balls";PosY=0;Width=8;Height=8;Rotate=False;Compress=False;};
{name="dot.png";Texture="balls";PosX=0;PosY=0;Width=8;Height=8;Rotate=False;Compress=False;};
}
-- END Textures.lua
function A_Init() SetSystemResolution(320, 200) LoadTextures("balls") LoadTextures("bals") end
function A_Update() end
function G_EndGame() end
LUA
)
complete_callbacks "$game"
mkdir -p "$game/data/Textures"
solid_png "$game/data/Textures/balls.png" 48 48 ff0000
start=$(grep -n '^-- START Textures.lua' "$game/data/AllLua.lua" | cut -d: -f1)
init=$(grep -n '^function A_Init' "$game/data/AllLua.lua" | cut -d: -f1)
run_game "$game" --fixed-step 10 --frames 2
expect_rc 0
expect_lines "$game/stderr.txt" <<OUT
data/AllLua.lua:$((start + 2)): warning: this Textures line is skipped: a picture's line starts with "{" in its first column
data/AllLua.lua:$((start + 3)): warning: this Textures line is read wrong: its fields must be name, Texture, PosX, PosY, Width, Height (then Rotate, Compress) in this order, each ended by ";"
data/AllLua.lua:$init: warning: the atlas balls.png is 48 x 48 pixels, not a power of two on each side: it is stretched, and its pictures blur
data/AllLua.lua:$init: warning: LoadTextures: no picture of the Textures section is in the atlas "bals"
brim: 4 warnings; the log is $game/Log.txt
OUT
# --strict: the first of them ends the run before the script runs.
run_game "$game" --fixed-step 10 --frames 2 --strict
expect_rc 1
expect_contains "$game/stderr.txt" "data/AllLua.lua:$((start + 2)): warning: this Textures line is skipped"

# An error two calls deep: the file and line, then each level's place and function, and the callback.
game=$(make_game traceback <<'LUA'
function score_of(player) return player.score end
function total(players) return 1 + score_of(players[3]) end
function A_Init() SetSystemResolution(320, 200) end
function A_Update() local t = total({}) end
LUA
)
line=$(grep -n '^function score_of' "$game/data/AllLua.lua" | cut -d: -f1)
run_game "$game" --fixed-step 10 --frames 3
expect_rc 1
expect_contains "$game/stderr.txt" "[string \"data/AllLua.lua\"]:$line: attempt to index local 'player' (a nil value)"
# The traceback follows the script lines around the error.
grep -A3 -F "Traceback of A_Update:" <(tr -d "\r" < "$game/stderr.txt") > "$WORK/traceback.txt" ||
    fail "no traceback in $(cat "$game/stderr.txt")"
expect_lines "$WORK/traceback.txt" <<OUT
Traceback of A_Update:
  data/AllLua.lua:$line: in function 'score_of'
  data/AllLua.lua:$((line + 1)): in function 'total'
  data/AllLua.lua:$((line + 3)): in function 'A_Update'
OUT
expect_contains "$game/Log.txt" "  data/AllLua.lua:$((line + 1)): in function 'total'"

# A callback the script lacks is named.
game=$(make_game nowheel <<'LUA'
function A_Init() SetSystemResolution(320, 200) end
function A_Update() end
LUA
)
printf '2 wheel 1\n' > "$WORK/wheel.txt"
run_game "$game" --fixed-step 10 --frames 5 --input "$WORK/wheel.txt"
expect_rc 1
expect_contains "$game/stderr.txt" "A_MouseWhell is not defined in data/AllLua.lua"

# The command line: an unknown option, a missing value, a game folder that does not exist and a screenshot
# folder that does not exist are refused with exit code 2 and the usage, before anything runs.
for arguments in "--headles" "--frames" "--game $WORK/no-such-folder" \
    "--game $game --screenshot $WORK/no-such-folder/shot.png"; do
    set +e
    # shellcheck disable=SC2086
    "$BRIM" $arguments > "$WORK/out.txt" 2> "$WORK/err.txt"
    RC=$?
    set -e
    expect_rc 2
    expect_contains "$WORK/err.txt" "usage: brim"
done
expect_contains "$WORK/err.txt" "no-such-folder does not exist"
# --help explains every option it lists.
"$BRIM" --help > "$WORK/help.txt"
for option in --game --headless --frames --fixed-step --screenshot --input --lua-runtime --strict --watch --new; do
    grep -qE "^  $option " "$WORK/help.txt" || fail "--help does not explain $option"
done

# A folder without a script: exit code 0, and standard error says what was looked for and where.
mkdir -p "$WORK/empty"
run_game "$WORK/empty" --frames 3
expect_rc 0
expect_contains "$WORK/empty/stderr.txt" "looked for AllLua.lua and AllLua.luac in $WORK/empty/data/"
echo PASS
