-- START Textures.lua

{name="b.jpg";Texture="x";PosX=1;PosY=-2;Width=abc;Height=4;Rotate=1;Compress=true;}
{
{n="";
