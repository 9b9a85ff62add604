#!/usr/bin/env bash
# In a real X server (Xvfb), input from outside the program (xdotool) reaches the scripts through SDL's own
# events: keys, typed text and a click in the window.
source "$(dirname "$0")/support.bash"

game=$(make_game xvfb <<'LUA'
frames = 0
function A_Init() SetSystemResolution(640, 480) end
function A_Update()
  frames = frames + 1
  if frames == 1 then note("ready") end
end
function A_KeyDown(key, char)
  note("key", key, char)
  if key == 27 then QuitGame() end
end
function A_MouseDown(x, y) note("down", x, y) end
function A_MouseUp() end
function A_MouseMove() end
function A_MouseWhell() end
function G_Pause() end
function G_RePause() end
function G_EndGame() note("end") end
LUA
)

cat > "$WORK/drive.sh" <<'DRIVE'
set -euo pipefail
game="$1" brim="$2"
SDL_AUDIODRIVER=dummy "$brim" --game "$game" -w "[640,480]" 2> "$game/stderr.txt" &
pid=$!
for _ in $(seq 200); do
    grep -q ready "$game/out.txt" 2>/dev/null && break
    sleep 0.05
done
window=$(xdotool search --sync --onlyvisible --class "^brim$" | head -1)
xdotool windowfocus --sync "$window"
xdotool key Return
xdotool type --delay 20 'a#b'
xdotool mousemove --sync --window "$window" 10 20 click 1
sleep 0.3
xdotool key Escape
wait "$pid"
DRIVE
set +e
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$WORK/drive.sh" "$game" "$BRIM"
RC=$?
set -e
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
ready
key 13 0
key 0 97
key 0 98
down 10 20
key 27 0
OUT

# A drag that leaves the window: pressed inside, moved beyond its top-left corner (to the screen's) and released
# there. Nothing of the drag outside reaches the scripts (no wrapped positions, no release), and the pointer
# coming back is an ordinary move.
drag=$(make_game drag <<'LUA'
frames = 0
function A_Init() SetSystemResolution(640, 480) end
function A_Update()
  frames = frames + 1
  if frames == 1 then note("ready") end
end
function A_KeyDown(key, char) if key == 27 then QuitGame() end end
function A_MouseDown(x, y) note("down", x, y) end
function A_MouseUp(x, y) note("up", x, y) end
function A_MouseMove(lx, ly, x, y) note("move", x, y) end
function A_MouseWhell() end
function G_Pause() end
function G_RePause() end
function G_EndGame() end
LUA
)
cat > "$WORK/drag.sh" <<'DRIVE'
set -euo pipefail
game="$1" brim="$2"
SDL_AUDIODRIVER=dummy "$brim" --game "$game" -w "[640,480]" 2> "$game/stderr.txt" &
pid=$!
for _ in $(seq 200); do
    grep -q ready "$game/out.txt" 2>/dev/null && break
    sleep 0.05
done
window=$(xdotool search --sync --onlyvisible --class "^brim$" | head -1)
xdotool windowfocus --sync "$window"
xdotool mousemove --sync --window "$window" 100 100
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove --sync 5 5
sleep 0.2
xdotool mouseup 1
sleep 0.2
xdotool mousemove --sync --window "$window" 200 150
sleep 0.3
xdotool key Escape
wait "$pid"
DRIVE
set +e
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$WORK/drag.sh" "$drag" "$BRIM"
RC=$?
set -e
expect_rc 0
# The pointer starts at the screen's centre, which is the window's: that first move is left out.
grep -v '^move 320 240$' "$drag/out.txt" > "$drag/seen.txt"
expect_lines "$drag/seen.txt" <<'OUT'
ready
move 100 100
down 100 100
move 200 150
OUT
echo PASS
