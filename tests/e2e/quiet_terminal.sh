#!/usr/bin/env bash
# A machine without a sound card or a runtime folder: the terminal gets no lines from the sound library or
# from SDL, at most the program's own "no sound device" line.
source "$(dirname "$0")/support.bash"

game=$(make_game quiet <<'LUA'
function A_Init()
  SetSystemResolution(320, 200)
  note("sound", InitSound())
end
function A_Update() end
function G_EndGame() end
LUA
)
complete_callbacks "$game"

# No display and no runtime folder, without --headless: the program plays headless and says nothing.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$BRIM" --game "$game" --frames 3 --fixed-step 10 \
    2> "$game/stderr.txt"
RC=$?
set -e
expect_rc 0
[ ! -s "$game/stderr.txt" ] || fail "the terminal got: $(cat "$game/stderr.txt")"

# The ALSA driver asked for on a card that does not exist: one line says sound is off.
set +e
SDL_AUDIODRIVER=alsa ALSA_CARD=no-such-card "$BRIM" --game "$game" --headless --frames 3 --fixed-step 10 \
    2> "$game/stderr.txt"
RC=$?
set -e
expect_rc 0
expect_lines "$game/stderr.txt" <<'OUT'
brim: no sound device: sound is off
OUT
expect_contains "$game/out.txt" "sound false"
echo PASS
