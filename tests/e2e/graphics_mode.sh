#!/usr/bin/env bash
# The graphics-mode error: a frame step without a device (the scripts chose no display mode) shows the error box
# (headless: standard error) and ends the run with exit code 0, without G_EndGame.
source "$(dirname "$0")/support.bash"

nomode=$(make_game nomode <<'LUA'
function A_Init() note("init") end
function A_Update() note("update") end
function G_EndGame() note("end") end
LUA
)
run_game "$nomode" --frames 3
expect_rc 0
expect_lines "$nomode/out.txt" <<<"init"
expect_contains "$nomode/stderr.txt" "Error message"
expect_contains "$nomode/stderr.txt" "The current graphics mode is not supported."

# In a real X server the text follows the desktop's logical DPI (Xft.dpi), not the monitor's physical one: a
# screen of 120 physical dots per inch at a scale of 100 % gets the graphics-mode text, a desktop set to 120
# the DPI text. The box is written to standard error (--headless) but the video is X11's.
dpi=$(make_game dpi <<'LUA'
function A_Init() note("init") end
function A_Update() note("update") end
function A_MouseMove() end
function A_MouseDown() end
function A_MouseUp() end
function G_Pause() end
function G_RePause() end
function G_EndGame() note("end") end
LUA
)
cat > "$WORK/dpi.sh" <<'DRIVE'
set -euo pipefail
game="$1" brim="$2" resources="$3"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$resources"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$brim" --game "$game" --headless --frames 3 2> "$game/stderr.txt"
DRIVE
for case in "Xft.dpi:	96|The current graphics mode is not supported." \
            "Xcursor.size:	24|The current graphics mode is not supported." \
            "Xft.dpi:	120|The current DPI setting is not supported."; do
    set +e
    timeout 60 xvfb-run -a -s "-screen 0 1024x768x24 -dpi 120 -noreset" bash "$WORK/dpi.sh" "$dpi" "$BRIM" \
        "${case%%|*}"
    RC=$?
    set -e
    expect_rc 0
    expect_lines "$dpi/out.txt" <<<"init"
    expect_contains "$dpi/stderr.txt" "${case#*|}"
done
echo PASS
