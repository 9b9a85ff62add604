#!/usr/bin/env bash
# AppChangeWindowMode toggles between window and full screen: the scripts get A_ChangeResolution, the window
# style and place follow, and GameParams.txt in the save folder is rewritten with the new "Fullscreen" value.
source "$(dirname "$0")/support.bash"

game=$(make_game toggle <<'LUA'
updates = 0
function A_Init()
  CreateAppDataFolder("ToggleTest")
  SetParamsToCode("Fullscreen=false;Volume=7;")
  note("resolution", SetSystemResolution(1024, 768))
end
-- The toggles happen within the first frame.
function A_Update()
  updates = updates + 1
  if updates == 1 then
    for i = 1, toggles do
      AppChangeWindowMode()
      note("toggled", GetWindowSize())
    end
  end
end
function A_ChangeResolution(width, height, flag) note("change", width, height, flag) end
function G_EndGame() note("end") end
LUA
)
params="$APPDATA/Brimvale/ToggleTest/GameParams.txt"

sed -i '1i toggles = 1' "$game/data/AllLua.lua"
run_game "$game" --fixed-step 10 --frames 3
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
resolution true 1024 768
change 1024 768 true
toggled 1024 768
end
OUT
expect_contains "$params" "Fullscreen=true"
expect_contains "$params" "Volume=7"
expect_contains "$APPDATA/Brimvale/ToggleTest/ToggleTest.log" "ChangeWindowMode BrimSurfaceEngine3D.FullScreen=true"

sed -i 's/^toggles = 1$/toggles = 2/' "$game/data/AllLua.lua"
run_game "$game" --fixed-step 10 --frames 3
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
resolution true 1024 768
change 1024 768 true
toggled 1024 768
change 1024 768 true
toggled 1024 768
end
OUT
expect_contains "$params" "Fullscreen=false"
expect_contains "$APPDATA/Brimvale/ToggleTest/ToggleTest.log" "ChangeWindowMode BrimSurfaceEngine3D.FullScreen=false"

# The script's main chunk runs before the game window exists: a mode change asked for there fails as one the
# device refuses (no device, the fallback size) and the game goes on to choose its mode in A_Init.
early=$(make_game early <<'LUA'
function A_ChangeResolution(width, height, flag) note("change", width, height, flag) end
note("main", SetSystemResolution(800, 600))
AppChangeWindowMode()
note("toggled")
function A_Init() note("init", SetSystemResolution(640, 480)) end
function A_Update() end
function G_EndGame() note("end") end
LUA
)
run_game "$early" --fixed-step 10 --frames 3
expect_rc 0
expect_lines "$early/out.txt" <<'OUT'
main false 1024 768
change 800 600 true
toggled
init true 1024 768
end
OUT
echo PASS
