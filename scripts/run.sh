#!/usr/bin/env bash
# Installs what is missing, builds the program and plays the bundled demo game: in a window when there is a
# display, otherwise headless for a few seconds of replayed play, ending with a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The build folder is shared with scripts/test.sh, so its options are left as they are; only the program is built.
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target brim

# The game runs from a copy, so the files the engine writes beside it (Log.txt, the script bundle) stay out of
# the source tree.
run=build/demo-run
rm -rf "$run"
mkdir -p "$run/game"
cp -r demo/data demo/Splash "$run/game/"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  save="${APPDATA:-${XDG_DATA_HOME:-$HOME/.local/share}}/Brimvale/GemCatcher"
  echo "Gem Catcher: settings, profiles and the log go to $save/ (the log is GemCatcher.log)."
  exec build/brim --game "$run/game"
fi

# No display: a fresh player named Demo goes from the title through the menu into a game and moves the basket.
export APPDATA="$PWD/$run/save"
cat > "$run/input.txt" <<'INPUT'
5 down 400 300
5 up 400 300
10 move 400 264
11 down 400 264
11 up 400 264
13 text "Demo"
15 key 13
18 move 400 234
19 down 400 234
19 up 400 234
40 move 250 400
120 move 600 400
200 move 400 400
INPUT
build/brim --game "$run/game" --headless --fixed-step 20 --frames 300 --input "$run/input.txt" \
  --screenshot "$run/screenshot.png"
echo "No display: Gem Catcher played headless for 300 frames."
echo "Screenshot: $PWD/$run/screenshot.png"
echo "Log:        $APPDATA/Brimvale/GemCatcher/GemCatcher.log (and the game's own $APPDATA/Brimvale/GemCatcher/game.log)"
