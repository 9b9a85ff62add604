#!/usr/bin/env bash
# A script error ends the run with the error report (headless: on standard error and in the log, answered with
# its default button) and exit code 1, as on Linux.
source "$(dirname "$0")/support.bash"

script='
function A_Init()
  CreateAppDataFolder("WineFatal", "WineFatal")
  SetSystemResolution(640, 480)
  note("started")
end
function A_Update()
  local broken = nil
  broken.field = 1
end
'
linux=$(make_game linux <<<"$script")
windows=$(make_game windows <<<"$script")
rm -rf "$(roaming_folder)/Brimvale/WineFatal"
run_game "$linux" --frames 5
expect_rc 1
run_windows "$windows" --frames 5
expect_rc 1
expect_lines "$windows/out.txt" <<<"started"
expect_contains "$windows/stderr.txt" "attempt to index local 'broken' (a nil value)"
expect_contains "$(roaming_folder)/Brimvale/WineFatal/WineFatal.log" "attempt to index local 'broken'"
echo PASS
