#!/usr/bin/env bash
# Runs every check of the Windows program under Wine: tests/wine/run.sh LINUX_BRIM WINDOWS_BRIM_EXE
# One X server (Xvfb) and one Wine prefix serve all checks; the prefix is kept between runs
# (BRIM_WINE_PREFIX, default ~/.cache/brim-windows/wine-x64), since making one takes most of a minute.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
linux_brim=$(realpath "$1")
windows_brim=$(realpath "$2")

if [ -z "${BRIM_WINE_DISPLAY_READY:-}" ]; then
    exec env BRIM_WINE_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

export WINEPREFIX=${BRIM_WINE_PREFIX:-${BRIM_WINDOWS_CACHE:-$HOME/.cache/brim-windows}/wine-x64}
export WINEDEBUG=fixme-all
# No Mono or Gecko install prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1
fi

# A check ended before its clean-up can leave another user's folder as the roaming folder: every run starts
# from the Wine user's own.
bash -c 'source "$1/support.bash" "$2" "$3" && set_roaming_folder' - "$here" "$linux_brim" "$windows_brim"

status=0
for check in "$here"/*.sh; do
    [ "$check" = "$here/run.sh" ] && continue
    name=$(basename "$check" .sh)
    started=$(date +%s)
    if output=$(bash "$check" "$linux_brim" "$windows_brim" 2>&1); then
        echo "wine_$name: PASS ($(($(date +%s) - started)) s)"
    else
        echo "wine_$name: FAIL ($(($(date +%s) - started)) s)"
        echo "$output" | tail -n 40
        status=1
    fi
done
/usr/lib/wine/wineserver -w
exit $status
