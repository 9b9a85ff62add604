#pragma once

#include <string>

// The key that scrambles the profile files: the engine setting "store_key", "TaLvIm" unless an operator
// changed it (existing profile files only open with the key they were written with). An empty setting means
// the default.
std::string StoreKey();
