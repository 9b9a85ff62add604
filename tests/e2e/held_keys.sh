#!/usr/bin/env bash
# The demo's basket on the arrow keys, which reach the script as presses and the system's repeats only: a
# press glides it one step over a few frames instead of jumping, and a held key (a stream of repeats) glides
# it at a steady speed until the repeats stop.
source "$(dirname "$0")/support.bash"

cp -r "$(dirname "$0")/../../demo" "$WORK/demo"
rm -rf "$WORK/demo/tools"

# Frames are 20 ms apart: past the title, a player named, Play, the pointer puts the basket at x 400, then a
# press of the right arrow at frame 30.
cat > "$WORK/tap.txt" <<'IN'
5 down 400 300
5 up 400 300
10 move 400 264
11 down 400 264
11 up 400 264
13 text "Ann"
15 key 13
18 move 400 234
19 down 400 234
19 up 400 234
22 move 400 400
30 key 39
IN
# Held: the system's first repeat 500 ms after the press, then one every 40 ms, for 200 ms.
{ cat "$WORK/tap.txt"; for frame in 55 57 59 61 63 65; do echo "$frame key 39"; done; } > "$WORK/held.txt"

# basket_at INPUT FRAMES: the x of the basket's middle in the last frame of a run of that many frames (the
# wicker's orange on the row of its rim).
basket_at() {
    rm -rf "$APPDATA"
    run_game "$WORK/demo" --fixed-step 20 --frames "$2" --input "$1" --screenshot "$WORK/shot.png"
    expect_rc 0
    PYTHONPATH="$(dirname "$0")" python3 - "$WORK/shot.png" <<'PYTHON'
import sys
from png_rows import read_png
width, height, channels, rows = read_png(sys.argv[1])
row = rows[517]
xs = [x for x in range(width) if row[x * channels] > 150 and 80 < row[x * channels + 1] < 190
      and row[x * channels + 2] < 110]
print((min(xs) + max(xs)) // 2 if xs else -1)
PYTHON
}

[ "$(basket_at "$WORK/tap.txt" 29)" -eq 400 ] || fail "the basket does not start at 400"
after=$(basket_at "$WORK/tap.txt" 31)
[ "$after" -gt 400 ] && [ "$after" -lt 440 ] || fail "a press moves the basket to $after in one frame, not gliding"
[ "$(basket_at "$WORK/tap.txt" 40)" -eq 440 ] || fail "a press moves the basket other than one step of 40"

[ "$(basket_at "$WORK/held.txt" 50)" -eq 440 ] || fail "the basket moves before the key repeats"
moving=$(basket_at "$WORK/held.txt" 62)
[ "$moving" -gt 480 ] || fail "the held key moves the basket only to $moving"
stopped=$(basket_at "$WORK/held.txt" 90)
[ "$stopped" -gt "$moving" ] || fail "the basket stopped at $stopped while the key repeated"
[ "$(basket_at "$WORK/held.txt" 100)" -eq "$stopped" ] || fail "the basket goes on after the repeats stopped"
# Seven presses as seven jumps of 40 would put it at 680; gliding, it went as far as the repeats lasted.
[ "$stopped" -lt 680 ] || fail "the basket went to $stopped"
echo PASS
