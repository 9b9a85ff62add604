#!/usr/bin/env bash
# The log header names the system as Windows does: the version with its build number, the memory and the free
# space of the program's disk in Mb, the processor.
source "$(dirname "$0")/support.bash"

game=$(make_game header <<'LUA'
function A_Init()
  CreateAppDataFolder("WineHeader", "WineHeader")
  QuitGame()
end
LUA
)
rm -rf "$(roaming_folder)/Brimvale/WineHeader"
run_windows "$game" --frames 1
expect_rc 0
log="$(roaming_folder)/Brimvale/WineHeader/WineHeader.log"
[ -f "$log" ] || fail "no log in the save folder"
tr -d '\r' < "$log" > "$WORK/log.txt"
grep -qE '^  OS            : Microsoft Windows NT.* \(Build [0-9]+\)$' "$WORK/log.txt" || fail "OS line: $(grep OS "$WORK/log.txt")"
grep -qE '^  Total Memory  : [1-9][0-9]* Mb$' "$WORK/log.txt" || fail "memory line: $(grep Memory "$WORK/log.txt")"
grep -qE '^  Free HD Space : [0-9]+ Mb$' "$WORK/log.txt" || fail "disk line: $(grep HD "$WORK/log.txt")"
grep -qE '^  Processor     : .*\(.*SSE2.*\)$' "$WORK/log.txt" || fail "processor line: $(grep Processor "$WORK/log.txt")"
echo PASS
