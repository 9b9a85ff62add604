#!/usr/bin/env bash
# A failing script callback ends the run through the error report: exit code 1, the report on standard error
# and in the log with the script lines around the error, and no G_EndGame.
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
run_game "$game" --fixed-step 10 --frames 10
expect_rc 1
expect_lines "$game/out.txt" <<'OUT'
update 1
update 2
update 3
OUT
expect_contains "$game/stderr.txt" "Application Error"
expect_contains "$game/stderr.txt" "the third frame fails"
expect_contains "$game/Log.txt" "the third frame fails"
expect_contains "$game/Log.txt" 'if updates == 3 then error("the third frame fails") end'
echo PASS
