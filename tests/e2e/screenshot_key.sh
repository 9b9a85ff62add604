#!/usr/bin/env bash
# F12 writes the frame last shown to screenshot-<n>.png in the save folder, n counting up from 1; the scripts
# do not see the key.
source "$(dirname "$0")/support.bash"

game=$(make_game shots <<'LUA'
function A_Init()
  CreateAppDataFolder("ShotTest")
  SetSystemResolution(640, 480)
end
function A_Update() end
function A_KeyDown(key, char) note("key", key, char) end
function G_EndGame() note("end") end
LUA
)
printf '2 key 123\n3 key 123\n' > "$WORK/input.txt"
run_game "$game" --fixed-step 10 --frames 5 --input "$WORK/input.txt" -w "[640,480]"
expect_rc 0
expect_lines "$game/out.txt" <<<"end"
saves="$APPDATA/Brimvale/ShotTest"
[ "$(pixel "$saves/screenshot-1.png" 0 0)" = "640 480 0 0 0" ] || fail "first screenshot"
[ "$(pixel "$saves/screenshot-2.png" 639 479)" = "640 480 0 0 0" ] || fail "second screenshot"
[ ! -e "$saves/screenshot-3.png" ] || fail "a third screenshot"
echo PASS
