#!/usr/bin/env bash
# A load with progress shows frames through the frame step: A_Loading with the game time and the percentage,
# clicks ignored while it runs, and the loading time left out of the game time afterwards.
source "$(dirname "$0")/support.bash"

game=$(make_game loading <<'LUA'
updates = 0
function A_Init() SetSystemResolution(640, 480) end
function A_Update(gameTime)
  updates = updates + 1
  note("update", gameTime)
  if updates == 2 then
    LoadTextures("atlas", true)
    note("loaded")
  end
end
function A_Loading(gameTime, percent) note("loading", gameTime, percent) end
function G_EndGame() note("end") end
-- START Textures.lua
Textures = {
{name="p0.png";Texture="atlas";PosX=0;PosY=0;Width=2;Height=2;Rotate=False;Compress=False;};
{name="p1.png";Texture="atlas";PosX=2;PosY=0;Width=2;Height=2;Rotate=False;Compress=False;};
{name="p2.png";Texture="atlas";PosX=0;PosY=2;Width=2;Height=2;Rotate=False;Compress=False;};
{name="p3.png";Texture="atlas";PosX=2;PosY=2;Width=2;Height=2;Rotate=False;Compress=False;};
}
-- END Textures.lua
LUA
)
mkdir -p "$game/data/Textures"
python3 - "$game/data/Textures/atlas.png" <<'PYTHON'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
rows = b"".join(b"\0" + bytes([255, 0, 0, 255]) * 4 for _ in range(4))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PYTHON
run_game "$game" --fixed-step 10 --frames 4
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
update 0
update 10
loading 10 0
loading 20 25
loading 30 50
loading 40 75
loaded
update 10
update 20
end
OUT
echo PASS
