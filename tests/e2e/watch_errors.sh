#!/usr/bin/env bash
# --watch after an error that ends a plain run: the report goes to the terminal and the window, the game waits
# for its files to change and starts again; only closing the window ends the run (exit code 1 while stopped).
# A restarted game opens its own log again without a warning, so --strict survives the restart.
source "$(dirname "$0")/support.bash"

game=$(make_game watched <<'LUA'
version = 1
frames = 0
function A_Init()
  CreateAppDataFolder("WatchedGame", "Watched game")
  SetSystemResolution(320, 200, 320, 200)
  note("init", version)
  frames = 0
end
function A_Update()
  frames = frames + 1
  if frames == 1 then note("update", version) end
  if frames == 3 and version == 2 then error("broken on purpose") end
  if frames >= 3 and io.open("quit.txt") then QuitGame() end
end
function G_EndGame() note("end") end
LUA
)
complete_callbacks "$game"
# --strict: a warning at the restart would end the run as an error.
(cd "$game" && exec "$BRIM" --game "$game" --headless --watch --strict --fixed-step 10 --frames 100000000 -w \
    --screenshot "$WORK/last.png" 2> "$game/stderr.txt") &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$WORK"' EXIT

# wait_for_text FILE TEXT COUNT: the file holds the text on COUNT lines.
wait_for_text() {
    for _ in $(seq 200); do
        [ -f "$1" ] && [ "$(grep -cF -- "$2" "$1")" -ge "$3" ] && return 0
        sleep 0.05
    done
    fail "$1 did not get '$2' $3 times: $(cat "$1")"
}
# edit VERSION: the script as that version.
edit() {
    sed -i "s/^version = .*/version = $1/" "$game/data/AllLua.lua"
}

wait_for_text "$game/out.txt" "update 1" 1
edit 2
# The restart opens the game's log again: no warning about it.
wait_for_text "$game/stderr.txt" "brim: the game's files changed: the game starts again" 1
wait_for_text "$game/stderr.txt" "brim: the game stopped at an error; it starts again when its files change:" 1
expect_not_contains "$game/stderr.txt" "Log file already exists"
expect_contains "$game/stderr.txt" "broken on purpose"
expect_contains "$game/stderr.txt" '[string "data/AllLua.lua"]:'
kill -0 "$pid" || fail "the run ended at the error: $(cat "$game/stderr.txt")"
# Stopped: no frames, no callbacks.
sleep 0.5
lines=$(wc -l < "$game/out.txt")
sleep 0.5
[ "$(wc -l < "$game/out.txt")" -eq "$lines" ] || fail "the stopped game still runs"

# Fixed: the game starts again.
edit 3
wait_for_text "$game/out.txt" "update 3" 1
expect_not_contains "$game/stderr.txt" "Log file already exists"
touch "$game/quit.txt"
wait "$pid" || fail "the run failed: $(cat "$game/stderr.txt")"
# Each game starts its notes afresh; the last one closed by quitting, without G_EndGame.
expect_lines "$game/out.txt" <<'OUT'
init 3
update 3
OUT
expect_not_contains "$APPDATA/Brimvale/WatchedGame/WatchedGame.log" "Log file already exists"

# A table of errors that stop a watched game at different moments; each run is closed by --frames while
# stopped: exit code 1, the report on the terminal once and in the window, no G_EndGame of the broken script.
while IFS='|' read -r name script; do
    dir=$(make_game "$name" <<< "$script
function G_EndGame() note(\"end\") end")
    run_game "$dir" --watch --fixed-step 10 --frames 30 -w --screenshot "$dir/shot.png"
    expect_rc 1
    [ "$(grep -cF "brim: the game stopped at an error" "$dir/stderr.txt")" -eq 1 ] ||
        fail "$name: $(cat "$dir/stderr.txt")"
    [ ! -f "$dir/out.txt" ] || expect_not_contains "$dir/out.txt" "end"
    if [ "$name" != syntax ]; then
        read -r _ _ lit <<< "$(pixel "$dir/shot.png" 0 0 319 199)"
        [ "$lit" -gt 60000 ] || fail "$name: the report is not in the window ($lit lit pixels)"
    fi
done <<'TABLE'
update|function A_Init() SetSystemResolution(320, 200, 320, 200) end function A_Update() error("in update") end
init|function A_Init() SetSystemResolution(320, 200, 320, 200) error("in init") end function A_Update() end
syntax|function A_Init( end
TABLE
echo PASS
