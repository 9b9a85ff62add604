#pragma once

#include "scripting/LuaLib.h"

// Lua's own file functions with the engine's path handling, for scripts written on Windows:
// io.open("data\\extra.txt"), dofile("Data\\Extra.lua") and require("Levels.first") find their files as
// the engine's own functions do ("\" and "/" alike; a path missing as written is matched folder by folder
// without regard to letter case).
//
// io.open, io.lines, io.input, loadfile, dofile, os.remove and os.rename are replaced by functions that call
// the runtime's own ones: a path with "/" only is tried as written first, so a path that exists as written
// costs no more than before; only when that fails is the path matched and tried again. A path with "\", and
// a path opened for writing, is matched before the call, so that a new file goes into the folder that exists
// in another letter case. require's search of package.path gets the same matching after its own search
// found nothing.
void MapScriptFilePaths(lua_State* L);
