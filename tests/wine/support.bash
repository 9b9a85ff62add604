# Shared by the checks of the Windows program under Wine (sourced, not a check itself). Arguments: the Linux
# program (build/brim) and the Windows program with its DLLs beside it (build-windows-x64/dist/brim.exe). Each
# check runs the same small games through both and compares what a player would see: pixels, files, the answer
# of a local server, sound.
# The Wine prefix (WINEPREFIX) and the X server (DISPLAY) are set up by tests/wine/run.sh.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/support.bash" "$1"
WINDOWS_BRIM=$(realpath "$2")
WINE=${WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=${WINEDEBUG:-fixme-all}

# windows_path PATH: the name a Windows program gives a file of this machine (Wine's drive Z: is its root).
windows_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}

# The Wine user (Wine names it after the Unix user running it).
WINE_USER=$(id -un)

# roaming_folder: this machine's folder behind the Wine user's roaming application data.
roaming_folder() {
    echo "$WINEPREFIX/drive_c/users/$WINE_USER/AppData/Roaming"
}

# set_roaming_folder [WINDOWS_PATH]: the user's roaming application data folder for the next runs (APPDATA and
# the shell's folder), by default the Wine user's own.
set_roaming_folder() {
    local folder=${1:-"C:\\users\\$WINE_USER\\AppData\\Roaming"}
    LANG=C.UTF-8 "$WINE" reg add 'HKCU\Volatile Environment' /v APPDATA /d "$folder" /f >/dev/null 2>&1
    LANG=C.UTF-8 "$WINE" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
        /v AppData /t REG_EXPAND_SZ /d "$folder" /f >/dev/null 2>&1
}

# run_windows DIR ARGS...: runs the Windows program on the game like run_game; RC holds its exit code,
# DIR/stderr.txt its standard error (Wine's own error lines included). Wine can report success for a program it
# failed to load, so a load failure fails the check whatever the exit code.
run_windows() {
    local dir="$1"
    shift
    set +e
    timeout 300 env -u APPDATA "$WINE" "$WINDOWS_BRIM" --game "$(windows_path "$dir")" --headless "$@" 2> "$dir/stderr.txt"
    RC=$?
    set -e
    if grep -qE 'err:module:(import_dll|LdrInitializeThunk)|could not load|Bad EXE format' "$dir/stderr.txt"; then
        cat "$dir/stderr.txt" >&2
        fail "Wine could not start the program"
    fi
}

# same_pixels A.png B.png: both pictures have the same size and every pixel the same colour.
same_pixels() {
    PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")/../e2e" python3 - "$1" "$2" <<'PYTHON' || fail "$1 and $2 differ"
import sys
from png_rows import read_png
a, b = read_png(sys.argv[1]), read_png(sys.argv[2])
if a[:2] != b[:2]:
    sys.exit(f"sizes {a[0]}x{a[1]} and {b[0]}x{b[1]}")
differ = [(x, y) for y in range(a[1]) for x in range(a[0])
          if a[3][y][x * a[2]:x * a[2] + 3] != b[3][y][x * b[2]:x * b[2] + 3]]
if differ:
    sys.exit(f"{len(differ)} pixels differ, the first at {differ[0]}")
PYTHON
}

# same_files A B FILES...: each file is in both folders with the same bytes.
same_files() {
    local a="$1" b="$2" file
    shift 2
    for file in "$@"; do
        [ -f "$a/$file" ] || fail "$a/$file was not written"
        [ -f "$b/$file" ] || fail "$b/$file was not written"
        cmp -s "$a/$file" "$b/$file" || fail "$file differs between $a and $b"
    done
}
