#!/usr/bin/env bash
# Losing the focus pauses the game (G_Pause, one more frame, then none); regaining it resumes (G_RePause with the
# pause's length) and the game time goes on where it stopped. Minimizing stops the frames without any callback.
source "$(dirname "$0")/support.bash"

game=$(make_game pause <<'LUA'
function A_Init() SetSystemResolution(640, 480) end
function A_Update(gameTime) note("update", gameTime) end
function G_Pause() note("pause") end
function G_RePause(length) note("repause", length) end
function G_EndGame() note("end") end
LUA
)
cat > "$WORK/input.txt" <<'IN'
3 focus lost
7 focus gained
9 minimize
9 restore
IN
run_game "$game" --fixed-step 10 --frames 11 --input "$WORK/input.txt"
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
update 0
update 10
update 20
pause
update 30
repause 40
update 30
update 40
update 50
update 60
end
OUT

# A second focus loss while paused starts no second pause (it still draws its one frame), and a gain without a
# pause changes nothing.
cat > "$WORK/input2.txt" <<'IN'
0 focus gained
1 focus lost
1 focus lost
2 focus gained
2 focus gained
IN
run_game "$game" --fixed-step 10 --frames 3 --input "$WORK/input2.txt"
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
update 0
pause
update 10
update 10
repause 10
update 10
end
OUT
# While minimized no frames are made; the replay's next events (the restore) come at once.
printf '2 minimize\n6 restore\n' > "$WORK/input3.txt"
run_game "$game" --fixed-step 10 --frames 4 --input "$WORK/input3.txt"
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
update 0
update 10
update 20
update 30
end
OUT

# A replay that minimizes the window and never restores it, or loses the focus for good, still ends at the
# frame limit: turns without frames count.
for input in '2 minimize' '2 focus lost'; do
    printf '%s\n' "$input" > "$WORK/input4.txt"
    set +e
    timeout 30 "$BRIM" --game "$game" --headless --fixed-step 10 --frames 20 --input "$WORK/input4.txt" \
        2> "$game/stderr.txt"
    RC=$?
    set -e
    expect_rc 0
    expect_contains "$game/out.txt" "end"
done
# The replay's own close ends a run that is minimized, without a frame limit.
printf '2 minimize\n40 close\n' > "$WORK/input5.txt"
set +e
timeout 30 "$BRIM" --game "$game" --headless --fixed-step 10 --input "$WORK/input5.txt" 2> "$game/stderr.txt"
RC=$?
set -e
expect_rc 0
expect_contains "$game/out.txt" "end"
echo PASS
