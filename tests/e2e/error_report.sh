#!/usr/bin/env bash
# The error report as the author and the player see it: an engine error inside a script call at the script line
# of the call with the lines around it and the traceback; the kind of every failure named in the engine's own
# words; a Textures line that cannot be read named and quoted; an error of the sound table at its own file and
# line; the lack of memory reported with the log's footer; the log one line per message with CR LF; warnings
# that quote a little of a value and stop filling the terminal; plain words for missing pictures and atlases.
source "$(dirname "$0")/support.bash"

# line_of GAME TEXT: the number of the first line of the game's script that holds the text.
line_of() {
    grep -nF -- "$2" "$1/data/AllLua.lua" | head -1 | cut -d: -f1
}

# context GAME N: the report's line for line N of the game's script, its number right-aligned in six columns.
context() {
    printf '%*s[%s]: %s\n' $((6 - ${#2})) '' "$2" "$(sed -n "${2}p" "$1/data/AllLua.lua")"
}

# every_line_ends_in_cr_lf FILE: each line ends in CR LF and holds no other line break.
every_line_ends_in_cr_lf() {
    python3 - "$1" <<'PYTHON' || fail "$1 has a line without CR LF or a bare line break"
import sys
data = open(sys.argv[1], "rb").read()
assert data.endswith(b"\r\n")
assert all(b"\n" not in line and b"\r" not in line for line in data[:-2].split(b"\r\n"))
PYTHON
}

# An engine error two calls deep: the line of the call, the lines around it, then the traceback.
game=$(make_game convert <<'LUA'
function free_all()
  FreeSounds("1;;2")
end
function A_Init() SetSystemResolution(320, 200) end
function A_Update() free_all() end
function G_EndGame() end
LUA
)
call=$(line_of "$game" 'FreeSounds("1;;2")')
run_game "$game" --fixed-step 10 --frames 3
expect_rc 1
tr -d '\r' < "$game/stderr.txt" > "$WORK/stderr.txt"
grep -A3 -F "Application Error: Exception EConvertError." "$WORK/stderr.txt" > "$WORK/head.txt" ||
    fail "no report in $(cat "$game/stderr.txt")"
expect_lines "$WORK/head.txt" <<OUT
Application Error: Exception EConvertError.
data/AllLua.lua:$call: FreeSounds: '' is not a valid integer value
$(context "$game" $((call - 2)))
$(context "$game" $((call - 1)))
OUT
grep -A3 -F "Traceback of A_Update:" "$WORK/stderr.txt" > "$WORK/traceback.txt" || fail "no traceback"
expect_lines "$WORK/traceback.txt" <<OUT
Traceback of A_Update:
  [C]: in function 'FreeSounds'
  data/AllLua.lua:$call: in function 'free_all'
  data/AllLua.lua:$((call + 3)): in function 'A_Update'
OUT
# The log: the error, the lines around it, the traceback, then the one line of the Application Error.
tr -d '\r' < "$game/Log.txt" | sed -n '/ERROR !!! data\/AllLua.lua/,/Application Error/p' |
    sed 's/^([0-9:]*) //' > "$WORK/log.txt"
expect_lines "$WORK/log.txt" <<OUT
.ERROR !!! data/AllLua.lua:$call: FreeSounds: '' is not a valid integer value
$(for n in $(seq $((call - 2)) $((call + 3))); do echo " $(context "$game" "$n")"; done)
 Traceback of A_Update:
   [C]: in function 'FreeSounds'
   data/AllLua.lua:$call: in function 'free_all'
   data/AllLua.lua:$((call + 3)): in function 'A_Update'
.ERROR !!! Application Error: Exception EConvertError. data/AllLua.lua:$call: FreeSounds: '' is not a valid integer value
OUT
every_line_ends_in_cr_lf "$game/Log.txt"

# A Lua error: the same order in the log, and the log one line per message.
game=$(make_game index <<'LUA'
function A_Init() SetSystemResolution(320, 200) end
function A_Update() local t = nil; t.x = 1 end
function G_EndGame() end
LUA
)
run_game "$game" --fixed-step 10 --frames 3
expect_rc 1
every_line_ends_in_cr_lf "$game/Log.txt"
tr -d '\r' < "$game/Log.txt" | sed 's/^([0-9:]*) //' | grep -m1 -A6 -F "attempt to index" |
    sed -E -e 's/^ +\[[0-9]+\]: .*/ [context]/' -e 's/:[0-9]+:/:N:/g' > "$WORK/log.txt"
expect_lines "$WORK/log.txt" <<'OUT'
.ERROR !!! [string "data/AllLua.lua"]:N: attempt to index local 't' (a nil value)
 [context]
 [context]
 [context]
 [context]
 Traceback of A_Update:
   data/AllLua.lua:N: in function 'A_Update'
OUT

# Failures of the engine's own, named in its words: no name of the runtime library reaches the player.
for case in "WriteToLogFile('early')|EInOutError|WriteToLogFile cannot write to the script's log file" \
    "GetProfileFromCode()|EInvalidOperation|GetProfileFromCode cannot use the settings and profiles" \
    "NumberToDate('soon')|EConvertError|NumberToDate: 'soon' is not a valid floating point value"; do
    IFS='|' read -r code kind text <<< "$case"
    game=$(make_game kinds <<LUA
function A_Init() SetSystemResolution(320, 200) $code end
function A_Update() end
function G_EndGame() end
LUA
)
    run_game "$game" --fixed-step 10 --frames 3
    expect_rc 1
    expect_contains "$game/stderr.txt" "Application Error: Exception $kind."
    expect_contains "$game/stderr.txt" "$text"
    expect_not_contains "$game/stderr.txt" "std::"
    rm -rf "$game"
done

# A Textures line that cannot be read: its line named and quoted.
game=$(make_game textures <<'LUA'
-- START Textures.lua
Textures = {
{name="ball.png";Texture="balls";PosX=0;PosY=0;Width=48;Height=48;Rotate=False Compress=False;};
}
-- END Textures.lua
function A_Init() SetSystemResolution(320, 200) end
function A_Update() end
function G_EndGame() end
LUA
)
bad=$(line_of "$game" '{name="ball.png"')
run_game "$game" --fixed-step 10 --frames 3
expect_rc 1
tr -d '\r' < "$game/stderr.txt" > "$WORK/stderr.txt"
expect_lines "$WORK/stderr.txt" <<OUT
Application Error: Exception EConvertError.
data/AllLua.lua:$bad: 'False Compress=False' is not a valid boolean value in this line of the Textures section:
  "{name="ball.png";Texture="balls";PosX=0;PosY=0;Width=48;Height=48;Rotate=False Compress=False;};"
OUT

# An error in the sound table: its own file and line, and the lines around it from that file.
game=$(make_game sounds <<'LUA'
function A_Init() SetSystemResolution(320, 200) end
function A_Update() end
function G_EndGame() end
LUA
)
mkdir -p "$game/data/sounds"
printf 'ping = 1\npong = nil + 1\nbell = 3\n' > "$game/data/sounds/soundsID.lua"
run_game "$game" --fixed-step 10 --frames 3
expect_rc 1
expect_contains "$game/stderr.txt" '[string "data/sounds/soundsID.lua"]:2: attempt to perform arithmetic on a nil value'
expect_contains "$game/stderr.txt" "     [1]: ping = 1"
expect_contains "$game/stderr.txt" "     [3]: bell = 3"
expect_not_contains "$game/stderr.txt" "data/AllLua.lua\"]"

# No memory left: the report, the log's footer and exit code 1, not an abort.
game=$(make_game memory <<'LUA'
function A_Init() SetSystemResolution(320, 200) end
function A_Update() for i = 1, 200000 do chain = {chain} end end
function G_EndGame() end
LUA
)
# One rendering thread, so that the address space the limit leaves does not depend on the machine's cores.
set +e
(ulimit -v 1000000 && LP_NUM_THREADS=1 "$BRIM" --game "$game" --headless --frames 2000 2> "$game/stderr.txt")
RC=$?
set -e
expect_rc 1
expect_contains "$game/stderr.txt" "Application Error: Exception EOutOfMemory. not enough memory"
expect_contains "$game/Log.txt" "[ Errors : "
every_line_ends_in_cr_lf "$game/Log.txt"

# Warnings: a long value is quoted in part, so a value that changes only at its end every frame warns once;
# after 50 distinct warnings one line says that the next go to the log, and the last line counts them.
game=$(make_game warnings <<'LUA'
frame = 0
function A_Init() SetSystemResolution(320, 200) end
function A_Update()
  frame = frame + 1
  DrawLine(0, 0, 10, 10, "colour " .. string.rep("x", 100000) .. frame)
  if frame == 2 then for i = 1, 60 do LoadSound("sound" .. i .. ".wav") end end
end
function G_EndGame() end
LUA
)
complete_callbacks "$game"
run_game "$game" --fixed-step 10 --frames 9
expect_rc 0
[ "$(wc -c < "$game/stderr.txt")" -lt 12000 ] || fail "standard error holds $(wc -c < "$game/stderr.txt") bytes"
expect_contains "$game/stderr.txt" "warning: DrawLine: argument 5 is string \"colour xxxx"
expect_contains "$game/stderr.txt" "...\" (100008 bytes), not a number: it reads as 0"
[ "$(grep -c 'DrawLine' "$game/stderr.txt")" -eq 1 ] || fail "the DrawLine warning is not printed once"
expect_contains "$game/stderr.txt" "brim: 50 warnings so far: the next ones go to the log only"
expect_contains "$game/stderr.txt" "brim: 61 warnings (11 of them only in the log); the log is $game/Log.txt"
expect_not_contains "$game/stderr.txt" "sound60.wav"
expect_contains "$game/Log.txt" "warning: LoadSound: no sound file \"sound60.wav\""

# Plain words for the author beside the log's own: a picture spelt wrong, an atlas file that is missing, and a
# Textures section without its end line.
game=$(make_game pictures <<'LUA'
-- START Textures.lua
Textures = {
{name="paddle.png";Texture="sprites";PosX=0;PosY=0;Width=8;Height=8;Rotate=False;Compress=False;};
{name="ball.png";Texture="sprite";PosX=0;PosY=0;Width=8;Height=8;Rotate=False;Compress=False;};
}
function A_Init() SetSystemResolution(320, 200) LoadTextures("sprites;sprite") end
function A_Update() DrawPicture("src", "padle.png") end
function G_EndGame() end
LUA
)
complete_callbacks "$game"
mkdir -p "$game/data/Textures" "$game/data/sounds"
solid_png "$game/data/Textures/sprites.png" 8 8 ff0000
printf 'sounds = {\n  "ping.wav",\n}\n' > "$game/data/sounds/soundsID.lua"
start=$(line_of "$game" '-- START Textures.lua')
init=$(line_of "$game" 'function A_Init')
update=$(line_of "$game" 'function A_Update')
run_game "$game" --fixed-step 10 --frames 3
expect_rc 0
expect_lines "$game/stderr.txt" <<OUT
data/AllLua.lua:$start: warning: the Textures section has no end line "-- END Textures.lua": every later line of the script is read as part of it
data/AllLua.lua:$init: warning: the picture "ball.png" needs the atlas file data/Textures/sprite.png, which does not exist (did you mean data/Textures/sprites.png?)
data/AllLua.lua:$update: warning: DrawPicture: there is no picture "padle.png" (did you mean "paddle.png"?)
brim: 3 warnings; the log is $game/Log.txt
OUT
expect_contains "$game/Log.txt" 'CreateSufaceFromTexture file data\Textures\sprite.png not exists'
expect_contains "$game/Log.txt" "TBrimSurfaceEngine3D.Draw(padle.png,...) - Src Surface does not exists!"
echo PASS
