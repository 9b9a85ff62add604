#include "persist/StoreKey.h"

#include "foundation/EngineSettings.h"

std::string StoreKey() {
    // An empty setting is no key at all: the scrambler would take it for "1" and every profile written with
    // the usual key would read as corrupt.
    std::string key = EngineSetting("store_key", "");
    return key.empty() ? "TaLvIm" : key;
}
