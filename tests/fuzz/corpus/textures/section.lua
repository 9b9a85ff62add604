-- START Textures.lua
Textures = {
{name="a.png";Texture="atlas";PosX=0;PosY=0;Width=32;Height=32;Rotate=False;Compress=False;};
}
-- END Textures.lua
function A_Init() end
