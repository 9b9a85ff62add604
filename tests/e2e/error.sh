#!/usr/bin/env bash
# A failing script callback ends the run through the error report: exit code 1, the report on standard error
# and in the log with the script lines around the error, no G_EndGame, and the last frame still written to
# the screenshot file.
source "$(dirname "$0")/support.bash"

game=$(make_game error <<'LUA'
updates = 0
function A_Init() SetSystemResolution(640, 480) end
function A_Update()
  updates = updates + 1
  note("update", updates)
  if updates == 3 then error("the third frame fails") end
end
function G_EndGame() note("end") end
LUA
)
run_game "$game" --fixed-step 10 --frames 10 --screenshot "$WORK/last.png"
expect_rc 1
expect_lines "$game/out.txt" <<'OUT'
update 1
update 2
update 3
OUT
expect_contains "$game/stderr.txt" "Application Error"
# The screenshot is written on this way out too: the frame of the second update, all background.
[ "$(pixel "$WORK/last.png" 0 0)" = "1024 768 0 0 0" ] || fail "no screenshot after the error"
expect_contains "$game/stderr.txt" "the third frame fails"
expect_contains "$game/Log.txt" "the third frame fails"
expect_contains "$game/Log.txt" 'if updates == 3 then error("the third frame fails") end'
echo PASS
