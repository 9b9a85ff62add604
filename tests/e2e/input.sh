#!/usr/bin/env bash
# Keys, characters, pointer buttons and the wheel as the scripts receive them, from input replayed as SDL
# events.
source "$(dirname "$0")/support.bash"

game=$(make_game input <<'LUA'
function A_Init()
  SetSystemResolution(640, 480)
end
function A_Update() end
function A_KeyDown(key, char) note("key", key, char) end
function A_MouseMove(lastX, lastY, x, y) note("move", lastX, lastY, x, y) end
function A_MouseDown(x, y) note("down", x, y) end
function A_MouseUp(x, y) note("up", x, y) end
function A_MouseWhell(word) note("wheel", word) end
function A_WOptions_OK_MouseUp_fromCode() note("options") end
function G_EndGame() note("end") end
LUA
)
cat > "$WORK/input.txt" <<'IN'
# Enter once: its key, and its character is dropped.
1 key 13
# Typed text: the characters that equal forwarded key codes are dropped.
2 text "a#$%&'(-.b"
3 key 37
3 key 45
3 key 112
4 key 8
4 key 27
# Ctrl with a letter types its control character; Ctrl itself reaches nothing.
5 keydown 17
5 key 65
5 keyup 17
# Alt+Enter asks for the options.
6 keydown 18
6 key 13
6 keyup 18
7 move 100 200
8 down 101 201
8 up 102 202
9 rdown 5 5
9 rup 5 5
9 mdown 6 6
9 mup 6 6
10 wheel -1
10 wheel 2
IN
run_game "$game" --fixed-step 10 --frames 12 --input "$WORK/input.txt" -w "[640,480]"
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
key 13 0
key 0 97
key 0 98
key 37 0
key 45 0
key 8 0
key 27 0
key 0 1
options
move 0 0 100 200
down 101 201
up 102 202
wheel -7864320
wheel 15728640
end
OUT
echo PASS
