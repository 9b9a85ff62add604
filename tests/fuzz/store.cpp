// The settings and profile files: a store file read plain and scrambled.
#include "persist/AssArray.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = WriteFuzzFile(data, size);
    for (bool plain : {true, false}) {
        tAssArray store(plain, "fuzz key");
        store.LoadFromFile(path, 2);
        store.IndexOfKey("corrupt");
        if (!store.Items.empty()) store.SetItemAt(0, "value");
    }
    return 0;
}
