#!/usr/bin/env bash
# Two copies of one game on one save folder: the first keeps it; the second tells the player that the game is
# already running and ends with exit code 0 before it writes anything there (its log included). Once the first
# has ended, the game starts as usual.
source "$(dirname "$0")/support.bash"

game=$(make_game first <<'LUA'
function A_Init()
  CreateAppDataFolder("Twice")
  SetSystemResolution(64, 48)
  SetProfileToCode("Name=Ann;1Level=3;")
  SetParamsToCode("Sound=on;")
  note("started")
end
function A_Update() end
LUA
)
second=$(make_game second <<'LUA'
function A_Init()
  note("init")
  CreateAppDataFolder("Twice")
  note("save folder set up")
  SetProfileToCode("Name=Bob;")
  SetParamsToCode("Sound=off;")
  QuitGame()
end
LUA
)
save="$APPDATA/Brimvale/Twice"

"$BRIM" --game "$game" --headless 2> "$game/stderr.txt" &
first=$!
trap 'kill -9 "$first" 2> /dev/null || true; rm -rf "$WORK"' EXIT
wait_for_lines "$game/out.txt" 1
# The save folder as the first copy left it, with the times of its files.
snapshot() { (cd "$save" && find . -printf '%p %s %T@\n' | sort && cat -- *); }
before=$(snapshot)

run_game "$second"
expect_rc 0
expect_contains "$second/stderr.txt" "The game is already running."
expect_lines "$second/out.txt" <<'OUT'
init
OUT
[ "$(snapshot)" = "$before" ] || fail "the second copy changed the save folder"
kill -0 "$first" || fail "the first copy ended"

kill -TERM "$first"
wait "$first" 2> /dev/null || true
rm -f "$second/out.txt"
run_game "$second"
expect_rc 0
expect_lines "$second/out.txt" <<'OUT'
init
save folder set up
OUT
expect_not_contains "$second/stderr.txt" "already running"
echo PASS
