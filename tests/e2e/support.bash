# Shared by the end-to-end tests (sourced, not a test itself). Each test makes its games in a fresh folder, runs
# the real program on them headless with a fixed step, and checks what the scripts received (they write it with
# DataToFile), the log, the save folder and the screenshot.
set -euo pipefail

BRIM=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export APPDATA="$WORK/appdata"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER

# Opening a page or a shortcut is recorded instead of done.
mkdir -p "$WORK/bin"
cat > "$WORK/bin/xdg-open" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$1" >> "$XDG_OPEN_LOG"
SCRIPT
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"
export XDG_OPEN_LOG="$WORK/opened.txt"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The script text every game starts with: note(...) adds a line to out.txt in the program folder at once, so
# the file shows what happened whichever way the run ended.
PRELUDE='
notes = ""
function note(...)
  local parts = {}
  for i = 1, select("#", ...) do parts[#parts + 1] = tostring(select(i, ...)) end
  notes = notes .. table.concat(parts, " ") .. "\n"
  DataToFile("out.txt", notes)
end
'

# make_game NAME: a program folder whose data/AllLua.lua is the prelude followed by standard input.
make_game() {
    local dir="$WORK/$1"
    mkdir -p "$dir/data"
    { printf '%s\n' "$PRELUDE"; cat; } > "$dir/data/AllLua.lua"
    echo "$dir"
}

# run_game DIR ARGS...: runs the program headless on the game; RC holds its exit code, DIR/stderr.txt its
# standard error.
run_game() {
    local dir="$1"
    shift
    set +e
    "$BRIM" --game "$dir" --headless "$@" 2> "$dir/stderr.txt"
    RC=$?
    set -e
}

expect_rc() {
    [ "$RC" -eq "$1" ] || fail "exit code $RC, expected $1"
}

# expect_lines FILE: the file holds exactly the lines of standard input.
expect_lines() {
    local expected
    expected=$(cat)
    [ -f "$1" ] || fail "$1 was not written"
    if [ "$(cat "$1")" != "$expected" ]; then
        diff <(echo "$expected") "$1" >&2 || true
        fail "$1 differs from what was expected"
    fi
}

expect_contains() {
    grep -qF -- "$2" "$1" || fail "$1 does not contain '$2'"
}

expect_not_contains() {
    if grep -qF -- "$2" "$1"; then fail "$1 contains '$2'"; fi
}

# pixel FILE X Y: "WIDTH HEIGHT R G B" of a pixel of an 8-bit RGB or RGBA PNG file.
# pixel FILE X Y X2 Y2: "WIDTH HEIGHT COUNT", COUNT the pixels of the rectangle from (X, Y) to (X2, Y2),
# inclusive, that are not black.
pixel() {
    PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")" python3 - "$@" <<'PYTHON'
import sys
from png_rows import read_png
path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
width, height, channels, rows = read_png(path)
if len(sys.argv) > 4:
    x2, y2 = int(sys.argv[4]), int(sys.argv[5])
    lit = sum(1 for j in range(y, y2 + 1) for i in range(x, x2 + 1)
              if any(rows[j][i * channels:i * channels + 3]))
    print(width, height, lit)
else:
    print(width, height, *rows[y][x * channels:x * channels + 3])
PYTHON
}

# solid_png FILE WIDTH HEIGHT RRGGBB: writes an opaque PNG picture of one colour.
solid_png() {
    PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")" python3 -c \
        'import sys; from png_rows import write_solid_png; write_solid_png(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])' \
        "$@"
}

# wait_for_lines FILE COUNT: waits until the file has that many lines (programs started and not waited for).
wait_for_lines() {
    for _ in $(seq 100); do
        if [ -f "$1" ] && [ "$(wc -l < "$1")" -ge "$2" ]; then return 0; fi
        sleep 0.05
    done
    fail "$1 did not get $2 lines"
}

# complete_callbacks DIR [NAME...]: appends to the game's script Lua lines that define, as doing nothing,
# every callback the script left undefined but the NAMEs, so that its runs are free of the warning about
# missing callbacks. The lines go at the end: the line numbers of the script stay as they were.
complete_callbacks() {
    local dir=$1 callback
    shift
    {
        echo 'for _, name in ipairs({'
        for callback in A_Init A_Update A_Loading A_MouseMove A_MouseDown A_MouseUp A_MouseWhell A_KeyDown \
            A_ChangeResolution A_WOptions_OK_MouseUp_fromCode G_Pause G_RePause G_EndGame; do
            [[ " $* " == *" $callback "* ]] || echo "  \"$callback\","
        done
        echo '}) do'
        echo '  if not _G[name] then _G[name] = function() end end'
        echo 'end'
    } >> "$dir/data/AllLua.lua"
}
