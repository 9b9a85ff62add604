#!/usr/bin/env bash
# Every frame starts black over the whole view. The background is drawn like any rectangle, so a clip rectangle
# or a scaling group that a script leaves open from one frame to the next cuts or shrinks it, and the blue of
# the clear shows beside it.
source "$(dirname "$0")/support.bash"

game=$(make_game background <<'LUA'
function A_Init() SetSystemResolution(640, 480) end
function A_Update()
  if left_open == "clip" then ClipRectBegin("open", 0, 0, 100, 100) end
  if left_open == "group" then GroupBegin("open", 0, 0, 0.25, 0.25) end
end
function G_EndGame() end
LUA
)

# shot WHAT X Y: the colour at (X, Y) of the last frame when the script leaves WHAT open.
shot() {
    sed -i '/^left_open = /d' "$game/data/AllLua.lua"
    sed -i "1i left_open = \"$1\"" "$game/data/AllLua.lua"
    run_game "$game" --fixed-step 10 --frames 3 --screenshot "$WORK/$1.png" -w "[640,480]"
    expect_rc 0
    pixel "$WORK/$1.png" "$2" "$3"
}

[ "$(shot nothing 0 0)" = "640 480 0 0 0" ] || fail "top-left corner not black"
[ "$(pixel "$WORK/nothing.png" 639 479)" = "640 480 0 0 0" ] || fail "bottom-right corner not black"
[ "$(shot clip 50 50)" = "640 480 0 0 0" ] || fail "background missing inside the clip rectangle"
[ "$(pixel "$WORK/clip.png" 200 200)" = "640 480 0 0 255" ] || fail "background not cut by the clip rectangle"
# The rectangle is twice the screen's 1024 × 768, a quarter of that is 512 × 384.
[ "$(shot group 500 380)" = "640 480 0 0 0" ] || fail "background missing inside the shrunk rectangle"
[ "$(pixel "$WORK/group.png" 520 100)" = "640 480 0 0 255" ] || fail "background not shrunk by the group"
echo PASS
