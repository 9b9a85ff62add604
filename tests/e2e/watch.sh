#!/usr/bin/env bash
# --watch: an edited script or atlas starts the game again in the same run (fresh script state, pictures read
# again, A_Init again); a script that does not load is reported and the running game goes on until the file is
# fixed.
source "$(dirname "$0")/support.bash"

# atlas COLOUR: data/Textures/dots.png, 16 x 16 pixels of one colour (hexadecimal RRGGBB).
atlas() {
    solid_png "$game/data/Textures/dots.png" 16 16 "$1"
}

game=$(make_game watch <<'LUA'
version = 1
frames = 0
function A_Init()
  SetSystemResolution(320, 200)
  LoadTextures("dots")
  note("init", version, tostring(kept))
  kept = "old state"
  frames = 0
end
function A_Update()
  frames = frames + 1
  if frames == 1 then note("update", version) end
  DrawPicture("src", "dot.png", "x", 0, "y", 0)
  if frames >= 3 and io.open("quit.txt") then QuitGame() end
end
function G_EndGame() end
-- START Textures.lua
Textures = {
{name="dot.png";Texture="dots";PosX=0;PosY=0;Width=16;Height=16;Rotate=False;Compress=False;};
}
-- END Textures.lua
LUA
)
mkdir -p "$game/data/Textures"
atlas ff0000
# Many frames at a fixed step: the run lasts long enough for the edits, and the script ends it itself.
(cd "$game" && exec "$BRIM" --game "$game" --headless --watch --fixed-step 10 --frames 100000000 -w \
    --screenshot "$WORK/last.png" 2> "$game/stderr.txt") &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$WORK"' EXIT
wait_for_lines "$game/out.txt" 2
expect_lines "$game/out.txt" <<'OUT'
init 1 nil
update 1
OUT

# wait_for_text TEXT COUNT: standard error holds the text on COUNT lines.
wait_for_text() {
    for _ in $(seq 200); do
        [ "$(grep -cF -- "$1" "$game/stderr.txt")" -ge "$2" ] && return 0
        sleep 0.05
    done
    fail "standard error did not get '$1' $2 times: $(cat "$game/stderr.txt")"
}

# A syntax error: reported, and the game goes on with the old script.
cp "$game/data/AllLua.lua" "$WORK/good.lua"
printf 'function broken(\n' >> "$game/data/AllLua.lua"
wait_for_text "brim: the changed game does not start; the running game goes on:" 1
expect_contains "$game/stderr.txt" "[string \"data/AllLua.lua\"]:"
kill -0 "$pid" || fail "the game ended at the syntax error"

# Fixed, as version 2: the new script starts from a fresh state (its notes, and "kept", start empty).
sed 's/^version = 1/version = 2/' "$WORK/good.lua" > "$game/data/AllLua.lua"
wait_for_text "brim: the game's files changed: the game starts again" 1
for _ in $(seq 200); do grep -q "update 2" "$game/out.txt" && break; sleep 0.05; done
expect_lines "$game/out.txt" <<'OUT'
init 2 nil
update 2
OUT

# A new atlas: the game starts again and draws the new pixels; then it ends itself.
atlas 00ff00
wait_for_text "brim: the game's files changed: the game starts again" 2
touch "$game/quit.txt"
wait "$pid" || fail "the run failed: $(cat "$game/stderr.txt")"
[ "$(pixel "$WORK/last.png" 5 5 | cut -d' ' -f3-)" = "0 255 0" ] || fail "the old atlas is drawn: $(pixel "$WORK/last.png" 5 5)"
echo PASS
