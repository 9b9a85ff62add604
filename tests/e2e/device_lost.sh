#!/usr/bin/env bash
# A full-screen device without the input focus (as headless, where no window gets it) is lost: each frame turn
# logs the device error, holds the sound and draws nothing, and the run still ends normally.
source "$(dirname "$0")/support.bash"

game=$(make_game lost <<'LUA'
function A_Init()
  CreateAppDataFolder("LostTest")
  SetParamsToCode("Fullscreen=true;")
  note("resolution", SetSystemResolution(1024, 768))
end
function A_Update() note("update") end
function G_EndGame() note("end") end
LUA
)
run_game "$game" --fixed-step 10 --frames 4
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
resolution true 1024 768
end
OUT
expect_contains "$APPDATA/Brimvale/LostTest/LostTest.log" "D3DERR_DEVICELOST"
echo PASS
