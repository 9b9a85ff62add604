#!/usr/bin/env bash
# A full-screen device is lost while its window is without the focus: each frame turn then logs the device
# error, holds the sound and draws nothing. When the window has the focus again the device is rebuilt and the
# scripts get A_ChangeResolution. Headless, where no window ever gets the focus, full screen draws.
source "$(dirname "$0")/support.bash"

game=$(make_game lost <<'LUA'
function A_Init()
  CreateAppDataFolder("LostTest")
  SetParamsToCode("Fullscreen=true;")
  note("resolution", SetSystemResolution(1024, 768))
end
function A_Update() note("update") end
function A_ChangeResolution() note("change") end
function G_Pause() note("pause") end
function G_RePause() note("repause") end
function G_EndGame() note("end") end
LUA
)
cat > "$game/input.txt" <<'INPUT'
2 focus lost
6 focus gained
INPUT
run_game "$game" --fixed-step 10 --frames 9 --input "$game/input.txt" --screenshot "$game/shot.png"
expect_rc 0
log="$APPDATA/Brimvale/LostTest/LostTest.log"
expect_contains "$log" "D3DERR_DEVICELOST"
out="$game/out.txt"
[ "$(head -n 1 "$out")" = "resolution true 1024 768" ] || fail "the device was not created: $(head -n 1 "$out")"
[ "$(sed -n 2p "$out")" = "update" ] || fail "a full-screen game without the focus ever given did not draw"
grep -qx "change" "$out" || fail "A_ChangeResolution was not raised after the device came back"
sed -n '/^change$/,$p' "$out" | grep -qx "update" || fail "no frame after the device was rebuilt"
[ "$(tail -n 1 "$out")" = "end" ] || fail "the run did not end with G_EndGame"
[ -s "$game/shot.png" ] || fail "no screenshot of the full-screen game"
echo PASS
