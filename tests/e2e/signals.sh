#!/usr/bin/env bash
# The ways out that are not the window's close button. A termination signal (SIGTERM, SIGINT, SIGHUP, SIGUSR1)
# ends the run as the player closing the window does: G_EndGame runs and its saves reach the disk, the log
# gets its footer, no web page opens, and the exit code is 128 + the signal's number. A standard error whose
# reader has gone costs nothing but the lines. A lost X display ends the run through the error report after
# G_EndGame, with the footer and exit code 1.
source "$(dirname "$0")/support.bash"

game=$(make_game signals <<'LUA'
frames = 0
function A_Init()
  CreateAppDataFolder("SignalTest")
  SetSystemResolution(64, 48)
  note("started")
end
function A_Update()
  frames = frames + 1
  if frames == 2 then note("running") end
  -- A warning a frame, each new, so standard error is written to again and again.
  if frames > 2 and frames < 200 then DrawPicture("src", "missing-" .. frames) end
  if frames == 200 then note("frame 200") end
end
function G_EndGame()
  SetParamsToCode("Ended=yes;")
  note("end")
end
LUA
)
printf '[InternetShortcut]\r\nURL=http://link.test/\r\n' > "$game/Link.url"
printf '[InternetShortcut]\r\nURL=http://survey.test/\r\n' > "$game/survey.url"

# Runs the program with default signal actions (a background job of a script starts with SIGINT ignored) and,
# with "closed", with standard error a pipe whose reader has ended.
cat > "$WORK/start.py" <<'PY'
import os, signal, sys
for number in (signal.SIGINT, signal.SIGPIPE):
    signal.signal(number, signal.SIG_DFL)
if sys.argv[1] == "closed":
    reader, writer = os.pipe()
    os.close(reader)
    os.dup2(writer, 2)
else:
    os.dup2(os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_TRUNC), 2)
os.execv(sys.argv[2], sys.argv[2:])
PY

log="$APPDATA/Brimvale/SignalTest/SignalTest.log"
# wait_for_note WORD: waits for the game's note; a loaded machine may take a while to start the game.
wait_for_note() {
    for _ in $(seq 600); do
        grep -q "$1" "$game/out.txt" 2> /dev/null && return 0
        sleep 0.05
    done
    fail "the game did not note $1: $(cat "$game/stderr.txt")"
}
for signal in TERM INT HUP USR1; do
    rm -rf "$APPDATA/Brimvale/SignalTest" "$game/out.txt" "$XDG_OPEN_LOG"
    python3 "$WORK/start.py" "$game/stderr.txt" "$BRIM" --game "$game" --headless &
    pid=$!
    wait_for_note running
    kill -"$signal" "$pid"
    set +e
    wait "$pid"
    RC=$?
    set -e
    expect_rc $((128 + $(kill -l "$signal")))
    expect_lines "$game/out.txt" <<'OUT'
started
running
end
OUT
    printf 'Ended=yes\r\n' | cmp -s - "$APPDATA/Brimvale/SignalTest/GameParams.txt" || fail "$signal: no save"
    tail -n 4 "$log" | head -n 1 | grep -q '^\[ Errors : ' || fail "$signal: no footer"
    [ ! -e "$XDG_OPEN_LOG" ] || fail "$signal: a page was opened: $(cat "$XDG_OPEN_LOG")"
done

# Standard error into a pipe nobody reads any more: the game plays on to its end.
rm -rf "$APPDATA/Brimvale/SignalTest" "$game/out.txt"
set +e
python3 "$WORK/start.py" closed "$BRIM" --game "$game" --headless --fixed-step 10 --frames 210
RC=$?
set -e
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
started
running
frame 200
end
OUT

# The X server ends under the game.
if command -v Xvfb > /dev/null; then
    rm -rf "$APPDATA/Brimvale/SignalTest" "$game/out.txt"
    display=:$((200 + RANDOM % 500))
    Xvfb "$display" -screen 0 640x480x24 -nolisten tcp 2> /dev/null &
    xserver=$!
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.05
    done
    DISPLAY=$display SDL_AUDIODRIVER=dummy "$BRIM" --game "$game" 2> "$game/stderr.txt" &
    pid=$!
    # Without a window manager the window may never get the focus, and so no frame: the loss is found while
    # the game waits for events.
    wait_for_note started
    kill -KILL "$xserver"
    set +e
    wait "$pid"
    RC=$?
    set -e
    expect_rc 1
    [ "$(tail -n 1 "$game/out.txt")" = end ] || fail "display: G_EndGame did not run"
    expect_contains "$log" "The connection to the display was lost"
    tail -n 4 "$log" | head -n 1 | grep -q '^\[ Errors : ' || fail "display: no footer"
fi
echo PASS
