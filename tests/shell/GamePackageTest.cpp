/*
 * Checks the two filters used when a game is packaged. IsAuthorsFile picks the author's working
 * files to leave out: logs, profile and screenshot files, editor backup and swap files, and
 * version-control and desktop metadata. IsSystemLibrary picks the shared libraries to leave to the
 * player's system rather than ship with the game.
 */
#include "shell/GamePackage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GamePackage, LeavesOutTheAuthorsOwnFiles) {
    struct Case {
        const char* Path;
        bool Authors;
    };
    // The extension test ignores case, as "data/old.LOG" shows, and a whole folder such as ".git"
    // is caught along with the files under it. "data/Profile.png" and the compiled "AllLua.luac"
    // stay in the package, so the profile rule and the backup rule need their exact endings.
    const Case cases[] = {
        {"Log.txt", true},
        {"StarterGame.log", true},
        {"data/old.LOG", true},
        {"ZorvData.cfg", true},
        {"Profile.txt", true},
        {"Profile3.txt", true},
        {"screenshot-12.png", true},
        {"data/AllLua.lua~", true},
        {"data/AllLua.lua.bak", true},
        {"data/.AllLua.lua.swp", true},
        {"data/#AllLua.lua#", true},
        {".git", true},
        {".git/HEAD", true},
        {"data/Textures/.DS_Store", true},
        {"Thumbs.db", true},
        {"data/AllLua.luac", false},
        {"data/sounds/soundsID.lua", false},
        {"data/Textures/sprites.png", false},
        {"data/Game title.txt", false},
        {"Splash/title800x600.png", false},
        {"GameParams.txt", false},
        {"brim.ini", false},
        {"data/Profile.png", false},
        {"catalog.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAuthorsFile(c.Path), c.Authors) << c.Path;
}

TEST(GamePackage, LeavesTheSystemsLibrariesToThePlayersSystem) {
    struct Case {
        const char* Name;
        bool System;
    };
    // The choice depends on the library's name stem and not on its version suffix or the "lib"
    // prefix. libcurl, libcrypto, the audio codecs and SDL2 are shipped, while libc, the C++
    // runtime, GL, X, Wayland and libzstd are not. An unknown name such as libzzz is shipped.
    const Case cases[] = {
        {"libc.so.6", true},
        {"ld-linux-x86-64.so.2", true},
        {"libstdc++.so.6", true},
        {"libgcc_s.so.1", true},
        {"libGLX_mesa.so.0", true},
        {"libxcb-shm.so.0", true},
        {"libX11-xcb.so.1", true},
        {"libwayland-client.so.0", true},
        {"libpulsecommon-16.1.so", true},
        {"libpcre2-8.so.0", true},
        {"libcurl.so.4", false},
        {"libcrypto.so.3", false},
        {"libmp3lame.so.0", false},
        {"libmpg123.so.0", false},
        {"libSDL2-2.0.so.0", false},
        {"libSDL2_ttf-2.0.so.0", false},
        {"libepoxy.so.0", false},
        {"libsndfile.so.1", false},
        {"libzstd.so.1", true},
        {"libzzz.so.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSystemLibrary(c.Name), c.System) << c.Name;
}

} // namespace
