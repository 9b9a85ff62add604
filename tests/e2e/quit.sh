#!/usr/bin/env bash
# QuitGame opens both shortcut files and ends the run at once without G_EndGame; closing the window opens the
# survey once, and the exit sequence runs G_EndGame and then opens the link.
source "$(dirname "$0")/support.bash"

game=$(make_game quit <<'LUA'
updates = 0
function A_Init() SetSystemResolution(640, 480) end
function A_Update()
  updates = updates + 1
  note("update", updates)
  if updates == 2 and quitting then QuitGame() end
end
function G_EndGame() note("end") end
LUA
)
printf '[InternetShortcut]\r\nURL=http://link.test/\r\n' > "$game/Link.url"
printf '[InternetShortcut]\r\nURL=http://survey.test/\r\n' > "$game/survey.url"

sed -i 's/^updates = 0$/updates = 0 quitting = true/' "$game/data/AllLua.lua"
run_game "$game" --fixed-step 10 --frames 10
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
update 1
update 2
OUT
expect_contains "$game/Log.txt" "TMainForm.QuitGame"
wait_for_lines "$XDG_OPEN_LOG" 2
sort "$XDG_OPEN_LOG" > "$WORK/opened-sorted.txt"
expect_lines "$WORK/opened-sorted.txt" <<'OUT'
http://link.test/
http://survey.test/
OUT

# The window closed by the player (here after three frames): survey once, G_EndGame, link.
rm "$XDG_OPEN_LOG"
sed -i 's/^updates = 0 quitting = true$/updates = 0/' "$game/data/AllLua.lua"
run_game "$game" --fixed-step 10 --frames 3
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
update 1
update 2
update 3
end
OUT
wait_for_lines "$XDG_OPEN_LOG" 2
sleep 0.2
sort "$XDG_OPEN_LOG" > "$WORK/opened-sorted.txt"
expect_lines "$WORK/opened-sorted.txt" <<'OUT'
http://link.test/
http://survey.test/
OUT

# A close from the replayed input does the same, and the frames stop there.
rm "$XDG_OPEN_LOG" "$game/Link.url"
echo "1 close" > "$WORK/input.txt"
run_game "$game" --fixed-step 10 --frames 10 --input "$WORK/input.txt"
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
update 1
end
OUT
wait_for_lines "$XDG_OPEN_LOG" 1
sleep 0.2
expect_lines "$XDG_OPEN_LOG" <<<"http://survey.test/"

# Cancel in ShowErrorAlert (the answer a headless run gives) quits as QuitGame does: both shortcuts, no
# G_EndGame.
rm "$XDG_OPEN_LOG"
printf '[InternetShortcut]\r\nURL=http://link.test/\r\n' > "$game/Link.url"
sed -i 's/^updates = 0$/updates = 0 alerting = true/' "$game/data/AllLua.lua"
sed -i 's/^  if updates == 2 and quitting then QuitGame() end$/  if updates == 2 and alerting then ShowErrorAlert({}, {72, 105}, {}, "") end/' \
    "$game/data/AllLua.lua"
run_game "$game" --fixed-step 10 --frames 10
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
update 1
update 2
OUT
expect_contains "$game/Log.txt" "TMainForm.QuitGame"
wait_for_lines "$XDG_OPEN_LOG" 2
sort "$XDG_OPEN_LOG" > "$WORK/opened-sorted.txt"
expect_lines "$WORK/opened-sorted.txt" <<'OUT'
http://link.test/
http://survey.test/
OUT
echo PASS
