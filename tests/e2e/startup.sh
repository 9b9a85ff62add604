#!/usr/bin/env bash
# Start-up order, the arguments of A_Init, the command-line rules, the frame limit and the exit sequence.
source "$(dirname "$0")/support.bash"

game=$(make_game startup <<'LUA'
updates = 0
function A_Init(gameTime, a, b, c, params, shortName, clock)
  note("init", gameTime, a, b, c, "[" .. params .. "]", "[" .. shortName .. "]", type(clock))
  note("resolution", SetSystemResolution(800, 600))
  note("window", GetWindowSize())
end
function A_Update(gameTime, clock)
  updates = updates + 1
  if updates <= 3 then note("update", gameTime, type(clock)) end
end
function G_EndGame() note("end", updates) end
LUA
)
run_game "$game" --fixed-step 10 --frames 5 --screenshot "$WORK/shot.png" -e alpha -w beta "[640,480]"
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
init 0 0 2 1 [alpha;beta;] [] number
resolution true 640 480
window 640 480
update 0 number
update 10 number
update 20 number
end 5
OUT
expect_contains "$game/Log.txt" "CD3DApplication.Create_ m_bReady:= True"
expect_contains "$game/Log.txt" "SetSystemResolution 1 True"
# The frame is the black background over the whole back buffer.
[ "$(pixel "$WORK/shot.png" 0 0)" = "640 480 0 0 0" ] || fail "screenshot $(pixel "$WORK/shot.png" 0 0)"
[ "$(pixel "$WORK/shot.png" 639 479)" = "640 480 0 0 0" ] || fail "screenshot corner"

# "-s" gives the short name up to its first dot and no parameter text.
rm "$game/out.txt"
run_game "$game" --fixed-step 10 --frames 1 -s level3.dat -e
expect_rc 0
expect_contains "$game/out.txt" "init 0 0 2 1 [] [level3] number"

# "-s" alone ends the run before any window: A_Init is not raised.
rm "$game/out.txt"
run_game "$game" --frames 1 -s
expect_rc 0
[ ! -e "$game/out.txt" ] || fail "-s alone ran the game"

# A size argument without a comma is a number-conversion error: the top-level error report, exit code 1.
run_game "$game" --frames 1 "[1024;768]"
expect_rc 1
expect_contains "$game/stderr.txt" "Application Error"
expect_contains "$game/stderr.txt" "'' is not a valid integer value"
[ ! -e "$game/out.txt" ] || fail "the game ran despite the bad size argument"

# Without a script bundle the run stops at once with exit code 0.
mkdir -p "$WORK/empty"
run_game "$WORK/empty" --frames 3
expect_rc 0
expect_contains "$WORK/empty/Log.txt" "AllLua.lua not exist"
# The host's own options: version and usage end at once with exit code 0; a bad value with exit code 2.
"$BRIM" --version | grep -q '^brim [0-9]' || fail "--version"
"$BRIM" --help | grep -qF -- "--fixed-step MS" || fail "--help"
set +e
"$BRIM" --frames zero 2> "$WORK/bad.txt"
RC=$?
set -e
expect_rc 2
expect_contains "$WORK/bad.txt" "--frames takes a whole number"
printf '1 jump\n' > "$WORK/bad-input.txt"
run_game "$game" --input "$WORK/bad-input.txt"
expect_rc 2
expect_contains "$game/stderr.txt" "input line 1: unknown event 'jump'"
echo PASS
