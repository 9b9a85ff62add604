#pragma once

#include <string>

// The engine settings: values the engine keeps as constants that an operator may need to change (the bundle
// pass word, the Lua runtime, ...). They come from the optional file "brim.ini" in the program folder, one
// "key=value" a line, "#" starting a comment line; an environment variable BRIM_<KEY> (the key in capitals)
// overrides the file. Each getter's default is the value the engine has always used.

// Reads the settings file; a missing file gives no values. Values read earlier are dropped.
void LoadEngineSettings(const std::string& fileName);

// The setting of that key (keys are compared without regard to letter case), or the default when neither the
// environment nor the file sets it.
std::string EngineSetting(const std::string& key, const std::string& defaultValue);
