#!/usr/bin/env bash
# Which pixels each primitive lights, read from screenshots: pixel centres on whole coordinates, an edge through
# a pixel centre covers it on the top and the left side of a shape and never on the bottom or the right, and a
# line lights its first pixel and not its last. The same frame comes out alike in a window and in full screen,
# through F12 and --screenshot, and with either Lua runtime; a game smaller than the screen is scaled as a whole.
source "$(dirname "$0")/support.bash"
HERE=$(dirname "$0")

game=$(make_game pixels <<'LUA'
function A_Init()
  CreateAppDataFolder("PixelTest")
  SetParamsToCode("Fullscreen=" .. fullscreen .. ";")
  SetSystemResolution(width, height)
  LoadTextures("atlas")
end
local c = 0xFFFFFF
function table_scene()
  DrawLine(10, 20, 30, 40, 0xFF0000, 255, true)
  DrawLine(50, 0, 70, 10, c, 255, true)
  DrawLine(150, 30, 150, 60, c)
  DrawLine(170, 60, 170, 30, c)
  DrawTriangle(200, 20, 240, 20, 200, 60, c, 255, true)
  DrawTriangle(260, 20, 290, 20, 260, 50, c, 255, false)
  DrawPoligon("(300,10)(340,10)(340,50)(300,50)", c)
  DrawLine(10, 90, 30, 90, c)
  DrawLine(70, 90, 50, 90, c)
  DrawLine(100, 90, 120, 110, c)
  DrawLine(150, 110, 170, 90, c)
  DrawPicture("src", "plain.png", "x", 10, "y", 150)
  DrawPicture("src", "turned.png", "x", 150, "y", 150)
  GroupBegin("twice", 300, 150, 2, 2)
  DrawPicture("src", "square.png")
  GroupEnd("twice")
  DrawPicture("src", "square.png", "x", 450, "y", 170, "scalex", 2, "scaley", 2)
  DrawPicture("src", "plain.png", "x", 600, "y", 150, "angle", math.pi / 2)
  DrawPicture("src", "GentiumBasic29.png", "x", 10, "y", 260, "rect", 0, 0, 10, 10)
  DrawPicture("src", "BrimBookAntiqua23.png", "x", 40, "y", 260, "rect", 0, 0, 10, 10)
  DrawPicture("src", "plain.png", "x", 70, "y", 260, "rect", 0, 0, 16, 16)
  ClipRectBegin("whole", 120, 260, 150, 290)
  DrawLine(100, 240, 170, 310, c, 255, true)
  ClipRectEnd("whole")
  ClipRectBegin("rounded", 200.4, 260.6, 230.5, 290.5)
  DrawLine(190, 240, 245, 310, c, 255, true)
  ClipRectEnd("rounded")
  ClipRectBegin("picture", 300, 262, 320, 270)
  DrawPicture("src", "plain.png", "x", 290, "y", 250)
  ClipRectEnd("picture")
  DrawText("T", 10, 360, 0xFFFFFF)
end
function scaled_scene()
  DrawPicture("src", "plain.png", "x", 10, "y", 20)
  DrawLine(100, 100, 110, 105, c, 255, true)
  ClipRectBegin("scaled", 150, 100, 160, 110)
  DrawLine(140, 90, 170, 120, c, 255, true)
  ClipRectEnd("scaled")
  DrawLine(250, 100, 250, 110, c)
  DrawText("T", 700, 100, 0xFFFFFF)
end
function A_Update()
  if width == 1024 then table_scene() else scaled_scene() end
end
function A_KeyDown() end
function A_ChangeResolution() end
function G_EndGame() end
-- START Textures.lua
Textures = {
{name="plain.png";Texture="atlas";PosX=0;PosY=0;Width=100;Height=50;Rotate=False;Compress=False;};
{name="turned.png";Texture="atlas";PosX=128;PosY=0;Width=40;Height=100;Rotate=True;Compress=False;};
{name="square.png";Texture="atlas";PosX=0;PosY=128;Width=32;Height=32;Rotate=False;Compress=False;};
{name="GentiumBasic29.png";Texture="atlas";PosX=0;PosY=160;Width=64;Height=64;Rotate=False;Compress=False;};
{name="BrimBookAntiqua23.png";Texture="atlas";PosX=64;PosY=160;Width=64;Height=64;Rotate=False;Compress=False;};
}
-- END Textures.lua
LUA
)
mkdir -p "$game/data/Textures"
solid_png "$game/data/Textures/atlas.png" 256 256 ffffff

# scene WIDTH HEIGHT FULLSCREEN: the game draws the scene of that size, windowed or full screen.
scene() {
    sed -i '/^width = /d; /^height = /d; /^fullscreen = /d' "$game/data/AllLua.lua"
    sed -i "1i width = $1\nheight = $2\nfullscreen = \"$3\"" "$game/data/AllLua.lua"
}

# check SHOT < CASES
check() {
    python3 "$HERE/lit_pixels.py" "$1" || fail "$1: pixels differ from the original's rules"
}

TABLE_CASES='
# name                    kind  region              rows      cols      count
filled-rectangle          box   5 15 40 50          20 39     10 29     400
rectangle-from-row-0      box   46 0 80 15          0 9       50 69     200
line-down                 box   140 25 160 65       30 59     150 150   30
line-up                   box   165 25 175 65       31 60     170 170   30
filled-triangle           box   195 15 245 65       20 59     200 239   820
unfilled-triangle         box   255 15 295 55       20 20     260 289   30
outline                   box   295 5 345 55        10 50     300 340   159
outline-corner-340-10     lit   340 10
outline-corner-300-50     unlit 300 50
line-right                box   5 85 35 95          90 90     10 29     20
line-left                 box   45 85 75 95         90 90     51 70     20
line-diagonal             box   95 85 125 115       90 109    100 119   20
line-rising               box   145 85 175 115      91 110    150 169   20
picture                   box   0 140 120 210       151 199   11 109    4851
rotated-atlas-picture     box   140 140 260 200     150 189   150 249   4000
picture-in-scaled-group   box   290 140 375 225     151 212   301 362   3844
scaled-picture            box   420 140 510 225     155 216   435 496   3844
quarter-turned-picture    box   590 115 710 235     126 224   626 674   4851
gentium-rect              box   5 255 25 275        261 269   11 19     81
book-antiqua-rect         box   35 255 55 275       260 270   40 50     121
picture-rect              box   65 255 90 280       261 275   71 85     225
clip-rectangle            box   95 235 175 315      260 289   120 149   900
clip-rectangle-rounded    box   185 235 250 315     261 289   200 229   870
clip-picture              box   285 245 400 310     262 269   300 319   160
device-font               upright 5 350 40 385      360 379
'
SCALED_CASES='
picture                   box   0 0 300 180         41 138    21 218    19404
filled-rectangle          box   190 190 230 215     200 209   200 219   200
clip-rectangle            box   270 170 350 250     200 219   300 319   400
line                      box   490 190 510 230     200 219   500 500   20
device-font               upright 690 90 730 125    100 119
'

scene 1024 768 false
printf '2 key 123\n' > "$WORK/input.txt"
run_game "$game" --fixed-step 10 --frames 3 --input "$WORK/input.txt" --screenshot "$WORK/window.png" -w
expect_rc 0
check "$WORK/window.png" <<<"$TABLE_CASES"
cmp -s "$WORK/window.png" "$APPDATA/Brimvale/PixelTest/screenshot-1.png" || fail "F12 and --screenshot differ"

run_game "$game" --fixed-step 10 --frames 3 --screenshot "$WORK/luajit.png" --lua-runtime libluajit-5.1.so.2 -w
expect_rc 0
cmp -s "$WORK/window.png" "$WORK/luajit.png" || fail "LuaJIT draws other pixels"

scene 1024 768 true
run_game "$game" --fixed-step 10 --frames 3 --screenshot "$WORK/full.png"
expect_rc 0
cmp -s "$WORK/window.png" "$WORK/full.png" || fail "full screen draws other pixels than the window"

# A 512 × 384 game in full screen on the 1024 × 768 screen: game coordinates are doubled, text is not.
scene 512 384 true
run_game "$game" --fixed-step 10 --frames 3 --screenshot "$WORK/scaled.png"
expect_rc 0
check "$WORK/scaled.png" <<<"$SCALED_CASES"
echo PASS
