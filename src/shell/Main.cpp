#include <cstdio>
#include <cstring>

#include "shell/Version.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("brim %s\n", BRIM_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: brim [--game DIR] [--headless] [--frames N] [--fixed-step MS] [--screenshot FILE]\n"
                        "            [--input FILE] [--lua-runtime FILE] [--help] [--version] [game arguments]\n");
            return 0;
        }
    }
    std::fprintf(stderr, "brim: the game runner is not built yet; try --version\n");
    return 1;
}
