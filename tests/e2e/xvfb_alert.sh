#!/usr/bin/env bash
# In a real X server (Xvfb), the boxes a full-screen game shows: ShowErrorAlert and the top-level error box hide
# the full-screen window first (it would stay above the box), Retry shows it again, and the focus the box takes
# and gives back pauses nothing. The error box's report also reaches standard error.
source "$(dirname "$0")/support.bash"

game=$(make_game alert <<'LUA'
frames = 0
function A_Init()
  CreateAppDataFolder("AlertTest")
  SetParamsToCode(windowed and "Fullscreen=false;" or "Fullscreen=true;")
  SetSystemResolution(640, 480)
end
-- Home asks for the box; the next frame shows it.
function A_Update()
  frames = frames + 1
  if frames == 1 then note("ready") end
  if asked then
    asked = false
    if fail then error("broken") end
    note("alert")
    ShowErrorAlert({}, {72, 105}, {}, "Retry")
    note("after")
  end
end
function Retry() note("retry") end
function A_KeyDown(key, char)
  if key == 36 then asked = true end
  if key == 27 then QuitGame() end
end
function A_ChangeResolution() end
function A_MouseMove() end
function A_MouseDown() end
function A_MouseUp() end
function G_Pause() note("pause") end
function G_RePause() note("repause") end
function G_EndGame() end
LUA
)

# drive.sh GAME BRIM TITLE ANSWER: starts the game, waits for the box of that title, records whether the game
# window is mapped while the box is up, answers the box with Return and, when the game goes on, records the
# window's state again and ends the game with Escape.
cat > "$WORK/drive.sh" <<'DRIVE'
set -euo pipefail
game="$1" brim="$2" title="$3"
SDL_AUDIODRIVER=dummy "$brim" --game "$game" 2> "$game/stderr.txt" &
pid=$!
for _ in $(seq 200); do
    grep -q ready "$game/out.txt" 2>/dev/null && break
    sleep 0.05
done
# A window may be mapped once more as its style is set: the focus is given once it is viewable.
focus() {
    for _ in $(seq 50); do
        xdotool windowfocus --sync "$1" 2> /dev/null && return 0
        sleep 0.1
    done
    return 1
}
window=$(xdotool search --sync --onlyvisible --class "^brim$" | head -1)
focus "$window"
# SDL reports a focus change once it has held for a moment.
sleep 0.5
xdotool key Home
# The box's title is not one xdotool reads (its type is "UTF-8"), so the box is found in the window tree.
box=
for _ in $(seq 200); do
    box=$(xwininfo -root -tree | awk -v title="\"$title\":" '$2 " " $3 == title || $2 == title {print $1}')
    [ -n "$box" ] && break
    sleep 0.05
done
[ -n "$box" ]
sleep 0.3
xwininfo -id "$window" | grep "Map State" > "$game/during.txt"
focus "$box"
xdotool key Return
if [ "$title" = Error ]; then
    for _ in $(seq 100); do
        grep -q after "$game/out.txt" && break
        sleep 0.05
    done
    sleep 0.3
    xwininfo -id "$window" | grep "Map State" > "$game/after.txt"
    focus "$window"
    sleep 0.3
    xdotool key Escape
fi
set +e
wait "$pid"
echo "$?" > "$game/rc.txt"
DRIVE

# drive_in_xvfb TITLE: runs the game in a fresh X server, answering the box of that title.
drive_in_xvfb() {
    set +e
    timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" bash "$WORK/drive.sh" "$game" "$BRIM" "$1"
    RC=$?
    set -e
}

drive_in_xvfb Error
expect_rc 0
expect_lines "$game/rc.txt" <<<"0"
expect_contains "$game/during.txt" "IsUnMapped"
expect_contains "$game/after.txt" "IsViewable"
expect_lines "$game/out.txt" <<'OUT'
ready
alert
retry
after
OUT

# In a window the game stays in sight, and the focus the box takes from it does not pause the game.
sed -i '1i windowed = true' "$game/data/AllLua.lua"
drive_in_xvfb Error
expect_rc 0
expect_lines "$game/rc.txt" <<<"0"
expect_contains "$game/during.txt" "IsViewable"
expect_lines "$game/out.txt" <<'OUT'
ready
alert
retry
after
OUT

sed -i '1s/.*/fail = true/' "$game/data/AllLua.lua"
drive_in_xvfb "Application Error"
expect_rc 0
expect_lines "$game/rc.txt" <<<"1"
expect_contains "$game/during.txt" "IsUnMapped"
expect_lines "$game/out.txt" <<<"ready"
# The report the box shows is on standard error too, for a game started from a terminal.
expect_contains "$game/stderr.txt" "Application Error: Exception EScriptError."
expect_contains "$game/stderr.txt" 'if fail then error("broken") end'
echo PASS
