#!/usr/bin/env bash
# In debug mode, typing "f" turns the debug overlay on: white text over the black background at the top left.
# Without it the same frame is black there.
source "$(dirname "$0")/support.bash"

game=$(make_game overlay <<'LUA'
function A_Init()
  CreateAppDataFolder("OverlayTest")
  SetParamsToCode("DebugMode=true;")
  SetSystemResolution(640, 480)
end
function A_Update() end
function A_KeyDown(key, char) note("key", key, char) end
function G_EndGame() note("end") end
LUA
)

# How many pixels of the "Screen=..." line are not black.
lit_pixels() {
    pixel "$1" 10 10 300 20 | cut -d' ' -f3
}

run_game "$game" --fixed-step 10 --frames 3 --screenshot "$WORK/plain.png" -w "[640,480]"
expect_rc 0
[ "$(lit_pixels "$WORK/plain.png")" -eq 0 ] || fail "text without the overlay"

echo '1 text "f"' > "$WORK/input.txt"
run_game "$game" --fixed-step 10 --frames 3 --screenshot "$WORK/overlay.png" --input "$WORK/input.txt" -w "[640,480]"
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
key 0 102
end
OUT
[ "$(lit_pixels "$WORK/overlay.png")" -gt 10 ] || fail "no overlay text in the frame"
echo PASS
