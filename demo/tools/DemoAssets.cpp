// demo-assets: draws and synthesises the demo game's assets from code and writes them into a game folder:
// data/Textures (atlases and the font picture), data/sounds (effects and music) and Splash (title pictures).
// The output depends on nothing but this code: the same program writes the same bytes on every run.

#include <cstdio>
#include <string>

#include "Image.h"
#include "Sounds.h"
#include "Splash.h"
#include "Textures.h"
#include "platform/files/FileSystem.h"

namespace {

bool Save(const std::string& path, const std::string& bytes) {
    try {
        platform::ReplaceFileAtomically(path, bytes);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-assets: cannot write %s: %s\n", path.c_str(), error.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo-assets GAME_FOLDER\n");
        return 2;
    }
    std::string root = std::string(argv[1]) + "/";
    for (const char* folder : {"data/Textures", "data/sounds", "Splash"}) {
        if (!platform::CreateFolders(root + folder)) {
            std::fprintf(stderr, "demo-assets: cannot create %s%s\n", root.c_str(), folder);
            return 1;
        }
    }
    bool ok = Save(root + "data/Textures/sprites.png", demo::EncodePng(demo::MakeSprites())) &&
              Save(root + "data/Textures/interface.png", demo::EncodePng(demo::MakeInterface())) &&
              Save(root + "data/Textures/font.png", demo::EncodePng(demo::MakeFontPicture()));
    // One title picture per screen shape the engine looks for (window 800 × 600, and the full-screen sizes).
    const int sizes[][2] = {{800, 600}, {1024, 768}, {1280, 800}, {1366, 768}};
    for (const auto& size : sizes) {
        std::string name = "Splash/Title" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png";
        ok = ok && Save(root + name, demo::EncodePng(demo::MakeSplash(size[0], size[1])));
    }
    for (const demo::Sound& sound : demo::MakeSounds()) {
        std::string path = root + "data/sounds/" + sound.name;
        if (ok && !demo::WriteWav(sound, path)) {
            std::fprintf(stderr, "demo-assets: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
