#!/usr/bin/env bash
# --new DIR writes a starter game that runs and draws at once, without a warning; it refuses a folder that
# already holds something.
source "$(dirname "$0")/support.bash"

"$BRIM" --new "$WORK/starter" > "$WORK/said.txt"
expect_contains "$WORK/said.txt" "brim --game $WORK/starter"
for callback in A_Init A_Update A_Loading A_MouseMove A_MouseDown A_MouseUp A_MouseWhell A_KeyDown \
    A_WOptions_OK_MouseUp_fromCode A_ChangeResolution G_Pause G_RePause G_EndGame; do
    grep -q "^function $callback(" "$WORK/starter/data/AllLua.lua" || fail "no $callback"
done

# --strict: any warning would end the run with exit code 1.
run_game "$WORK/starter" --strict --fixed-step 16 --frames 20 -w "[640,480]" --screenshot "$WORK/shot.png"
expect_rc 0
[ ! -s "$WORK/starter/stderr.txt" ] || fail "the terminal got: $(cat "$WORK/starter/stderr.txt")"
# The background over the window (all but a few edge pixels are lit), and its colour.
read -r width height lit <<< "$(pixel "$WORK/shot.png" 0 0 639 479)"
[ "$width $height" = "640 480" ] && [ "$lit" -gt 300000 ] || fail "screenshot $width $height $lit"
[ "$(pixel "$WORK/shot.png" 600 400)" = "640 480 32 48 96" ] || fail "background $(pixel "$WORK/shot.png" 600 400)"
expect_contains "$APPDATA/Brimvale/StarterGame/StarterGame.log" "Bass_Init"

# Without a size on the command line the window is the game's own size, not a default one with the game in a
# corner.
run_game "$WORK/starter" --strict --fixed-step 16 --frames 5 -w --screenshot "$WORK/own.png"
expect_rc 0
[ "$(pixel "$WORK/own.png" 600 400 | cut -d' ' -f1-2)" = "640 480" ] || fail "window $(pixel "$WORK/own.png" 0 0)"

# A folder that holds something is refused with exit code 2 and left as it was.
mkdir -p "$WORK/taken"
echo keep > "$WORK/taken/notes.txt"
set +e
"$BRIM" --new "$WORK/taken" 2> "$WORK/err.txt"
RC=$?
set -e
expect_rc 2
expect_contains "$WORK/err.txt" "exists and is not an empty folder"
[ "$(ls "$WORK/taken")" = "notes.txt" ] || fail "the taken folder changed"
echo PASS
