#!/usr/bin/env bash
# --watch: an edited script starts the game again in the same run (fresh script state, A_Init again); a
# script that does not load is reported and the running game goes on until the file is fixed.
source "$(dirname "$0")/support.bash"

game=$(make_game watch <<'LUA'
version = 1
frames = 0
function A_Init() SetSystemResolution(320, 200) note("init", version, tostring(kept)) kept = "old state" end
function A_Update() frames = frames + 1 if frames == 1 then note("update", version) end end
function G_EndGame() note("end", version) end
LUA
)
# Many frames at a fixed step: the run lasts long enough for the edits, and the script ends it itself.
"$BRIM" --game "$game" --headless --watch --fixed-step 10 --frames 100000000 2> "$game/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$WORK"' EXIT
wait_for_lines "$game/out.txt" 2
expect_lines "$game/out.txt" <<'OUT'
init 1 nil
update 1
OUT

# A syntax error: reported, and the game goes on with the old script.
cp "$game/data/AllLua.lua" "$WORK/good.lua"
printf 'function broken(\n' >> "$game/data/AllLua.lua"
for _ in $(seq 100); do grep -q "does not start" "$game/stderr.txt" && break; sleep 0.05; done
expect_contains "$game/stderr.txt" "brim: the changed game does not start; the running game goes on:"
expect_contains "$game/stderr.txt" "[string \"data/AllLua.lua\"]:"
kill -0 "$pid" || fail "the game ended at the syntax error"

# Fixed, as version 2 that ends the run: the new script starts from a fresh state.
sed 's/^version = 1/version = 2/; s/frames == 1 then note("update", version) end/frames == 3 then QuitGame() end/' \
    "$WORK/good.lua" > "$game/data/AllLua.lua"
wait "$pid" || fail "the run failed: $(cat "$game/stderr.txt")"
# The new state's notes start empty: only what version 2 wrote is left, and "kept" is unset again.
expect_lines "$game/out.txt" <<'OUT'
init 2 nil
OUT
expect_contains "$game/stderr.txt" "brim: the game's files changed: the game starts again"
echo PASS
