#!/usr/bin/env bash
# --package DIR OUT: the folder a player gets runs the game from its bundle, anywhere, with the libraries it
# carries; the author's own files stay out.
source "$(dirname "$0")/support.bash"

game=$(make_game author <<'LUA'
function A_Init()
  SetSystemResolution(64, 64, 64, 64)
  LoadTextures("dots")
  note("init", SOUNDS_NOTE)
end
function A_Update() DrawPicture("src", "dot.png", "x", 0, "y", 0) end
function G_EndGame() note("end") end
-- START Textures.lua
Textures = {
{name="dot.png";Texture="dots";PosX=0;PosY=0;Width=16;Height=16;Rotate=False;Compress=False;};
}
-- END Textures.lua
LUA
)
mkdir -p "$game/data/Textures" "$game/data/sounds" "$game/.git" "$game/Splash"
solid_png "$game/data/Textures/dots.png" 16 16 00ff00
echo 'SOUNDS_NOTE = "sounds read"' > "$game/data/sounds/soundsID.lua"
echo 'stale' > "$game/data/AllLua.luac"
echo 'splash' > "$game/Splash/title800x600.png"
# The author's files: logs, saves, screenshots, editor and backup files, hidden folders.
for file in Log.txt author.log ZorvData.cfg Profile.txt screenshot-1.png data/AllLua.lua~ data/.AllLua.lua.swp \
    .git/HEAD "data/#AllLua.lua#"; do
    echo mine > "$game/$file"
done
ln -s "$BRIM" "$game/brim"

"$BRIM" --package "$game" "$WORK/out" > "$WORK/said.txt"
expect_contains "$WORK/said.txt" "Packaging"
expect_contains "$WORK/said.txt" "left out as the author's own:"
expect_contains "$WORK/said.txt" "Done: the player runs $WORK/out/brim"
(cd "$WORK/out" && find . -path ./lib -prune -o -type f -print | sort) > "$WORK/files.txt"
expect_lines "$WORK/files.txt" <<'FILES'
./Splash/title800x600.png
./brim
./data/AllLua.luac
./data/Textures/dots.png
./data/sounds/soundsID.lua
./liblua5.1.so.0
FILES
[ -x "$WORK/out/brim" ] || fail "the program is not executable"
ls "$WORK/out/lib/" | grep -q '^libSDL2-2.0.so.0$' || fail "lib/ lacks SDL: $(ls "$WORK/out/lib")"
ls "$WORK/out/lib/" | grep -qE '^lib(c|stdc\+\+|GL|X11)\.so' && fail "lib/ holds system libraries: $(ls "$WORK/out/lib")"

# The player's copy, elsewhere, in an environment that knows nothing of the build: every library of lib/
# resolves from the copy, and the game runs from its bundle.
cp -a "$WORK/out" "$WORK/player"
rm -rf "$WORK/out"
env -i ldd "$WORK/player/brim" > "$WORK/ldd.txt"
for library in "$WORK"/player/lib/*; do
    name=$(basename "$library")
    expect_contains "$WORK/ldd.txt" "$name => $WORK/player/lib/$name"
done
expect_not_contains "$WORK/ldd.txt" "not found"
mkdir -p "$WORK/home"
set +e
(cd / && env -i HOME="$WORK/home" "$WORK/player/brim" --headless --frames 5 --fixed-step 10 -w) 2> "$WORK/run.txt"
RC=$?
set -e
expect_rc 0
expect_lines "$WORK/player/out.txt" <<'OUT'
init sounds read
end
OUT
[ ! -e "$WORK/player/data/AllLua.lua" ] || fail "the plain script came back"

# Refused, with exit code 2 and a plain message: a folder that is no game, a package folder that holds
# something, a package folder inside the game.
mkdir -p "$WORK/nogame/data" "$WORK/taken"
echo keep > "$WORK/taken/notes.txt"
while IFS='|' read -r from to message; do
    set +e
    "$BRIM" --package "$from" "$to" 2> "$WORK/err.txt"
    RC=$?
    set -e
    expect_rc 2
    expect_contains "$WORK/err.txt" "$message"
done <<TABLE
$WORK/nogame|$WORK/fresh|is not a game folder: it has no data/AllLua.lua or data/AllLua.luac
$game|$WORK/taken|exists and is not an empty folder
$game|$game/ship|must not be inside each other
TABLE
[ ! -e "$WORK/fresh" ] || fail "a refused package left a folder"
echo PASS
