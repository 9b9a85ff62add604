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
solid_png "$game/data/Textures/atlas.png" 4 4 ff0000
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
