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
echo PASS
