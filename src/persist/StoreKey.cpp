#include "persist/StoreKey.h"

#include "foundation/EngineSettings.h"

std::string StoreKey() {
    return EngineSetting("store_key", "TaLvIm");
}
