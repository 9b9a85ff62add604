#!/usr/bin/env bash
# The bundled demo, played headless from replayed input: past the title into the player list, a name typed for
# the first slot (with one letter taken back), the menu, a game with a few moves, a pause by focus loss and a
# resume from the pause panel, then the window closed. The screenshot shows the play screen, and the next run
# reads the profile back, changes the volume in the options and quits from the menu.
source "$(dirname "$0")/support.bash"

cp -r "$(dirname "$0")/../../demo" "$WORK/demo"
rm -rf "$WORK/demo/tools"
save="$APPDATA/Brimvale/GemCatcher"

# The game's own log, written with WriteToLogFile (CR LF line ends).
game_log() {
    tr -d '\r' < "$save/game.log" > "$WORK/game.txt"
    echo "$WORK/game.txt"
}

# Frames are 20 ms apart. The title goes on a click; the three slots are buttons at y 240, 310 and 380; the
# menu's Play button is at y 210 and Quit at y 450, the pause panel's Resume at y 280 (all 48 high, x 304 to
# 496).
cat > "$WORK/play.txt" <<'IN'
5 down 400 300
5 up 400 300
10 move 400 264
11 down 400 264
11 up 400 264
13 text "Téstex"
14 key 8
14 text "r"
15 key 13
18 move 400 234
19 down 400 234
19 up 400 234
22 move 200 400
30 move 500 400
35 key 37
36 key 39
38 wheel 1
40 focus lost
45 focus gained
47 move 400 304
48 down 400 304
48 up 400 304
50 move 450 400
IN
# --strict: the demo is the authors' model, so it must cause no warning (its title pictures are the window's
# size, not powers of two, as title pictures are meant to be).
run_game "$WORK/demo" --strict --fixed-step 20 --frames 110 --input "$WORK/play.txt" --screenshot "$WORK/play.png"
expect_rc 0
expect_lines "$(game_log)" <<'OUT'
Gem Catcher starting
screen 800 x 600
pictures loaded
player 1 Téster chosen, best 0
game started
paused
back after 0 s
resumed
window closed
OUT
expect_contains "$save/GameParams.txt" "CustomCursor=true"
expect_contains "$save/GameParams.txt" "Volume=80"
for file in ZorvData.cfg Profile.txt; do
    [ -s "$save/$file" ] || fail "$file was not written"
done
expect_not_contains "$save/Profile.txt" "ster"

# The play screen: three full hearts at the top right, the dark score bar at the top (neither is on the menu or
# the pause panel), and the night sky left of the field. The gems fall at random places, so the places looked at
# are ones no gem, spark, star or beam of light reaches.
read -r width height r g b < <(pixel "$WORK/play.png" 706 22)
[ "$width" -eq 800 ] && [ "$height" -eq 600 ] || fail "screenshot is $width x $height"
[ "$r" -gt 150 ] && [ "$g" -lt 110 ] && [ "$b" -lt 130 ] || fail "no heart at (706, 22): $r $g $b"
read -r _ _ r g b < <(pixel "$WORK/play.png" 290 48)
[ "$r" -lt 40 ] && [ "$g" -lt 40 ] && [ "$b" -lt 70 ] || fail "no score bar at (290, 48): $r $g $b"
read -r _ _ r g b < <(pixel "$WORK/play.png" 20 300)
[ "$b" -gt "$g" ] && [ "$r" -lt 90 ] || fail "no sky at (20, 300): $r $g $b"

# Next run: the chosen player comes back from the profile, so the title leads straight to the menu. Options:
# the round + button raises the volume; Back; Quit.
cat > "$WORK/again.txt" <<'IN'
3 down 400 300
3 up 400 300
8 move 400 294
9 down 400 294
9 up 400 294
12 move 468 354
13 down 468 354
13 up 468 354
16 move 400 464
17 down 400 464
17 up 400 464
20 move 400 474
21 down 400 474
21 up 400 474
IN
run_game "$WORK/demo" --fixed-step 20 --frames 200 --input "$WORK/again.txt" --screenshot "$WORK/menu.png"
expect_rc 0
expect_lines "$(game_log)" <<'OUT'
Gem Catcher starting
screen 800 x 600
pictures loaded
player 1 Téster chosen, best 0
quit from the menu
OUT
expect_contains "$save/GameParams.txt" "Volume=90"
expect_contains "$save/GemCatcher.log" "TMainForm.QuitGame"
# The last frame is the menu: the Play button's blue.
read -r _ _ r g b < <(pixel "$WORK/menu.png" 330 240)
[ "$b" -gt 120 ] && [ "$r" -lt 120 ] || fail "no menu button at (330, 240): $r $g $b"
echo PASS
