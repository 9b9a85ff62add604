#!/usr/bin/env bash
# The bundled demo plays 300 frames on its own (the title screen with its animation) in both programs; both
# draw through Mesa's llvmpipe, so the last frames are the same pixel for pixel.
source "$(dirname "$0")/support.bash"

cp -r "$(dirname "$0")/../../demo" "$WORK/demo"
rm -rf "$WORK/demo/tools"
rm -rf "$(roaming_folder)/Brimvale/GemCatcher"

run_game "$WORK/demo" --fixed-step 20 --frames 300 --screenshot "$WORK/linux.png"
expect_rc 0
run_windows "$WORK/demo" --fixed-step 20 --frames 300 --screenshot "$(windows_path "$WORK/windows.png")"
expect_rc 0
[ -f "$WORK/windows.png" ] || fail "the Windows program wrote no screenshot"
same_pixels "$WORK/linux.png" "$WORK/windows.png"
echo PASS
