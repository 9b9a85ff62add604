/*
 * Runs the script functions LoadSplash and ReLoadSplash against a temporary program folder, once
 * for each script runtime. SetUp fills a Splash folder with real pictures, a picture-named file
 * that is not an image, a text file and a directory with a picture-like name. Results runs one
 * script call, gathers every value it returns into a script table and reads them back as strings.
 * The tests then check which names come back, the surfaces made for them and the form's
 * SplashNames list.
 */
#include "ScriptDrawTestSupport.h"

namespace {

class SplashTest : public ScriptDrawTest {
protected:
    void SetUp() override {
        ScriptDrawTest::SetUp();
        // Pointing ProgramFolder at the test root makes the splash search look in root/Splash.
        // TearDown clears it again so that later tests do not see this root.
        ProgramFolder = root.string() + "/";
        for (const char* name : {"Back1024x768.png", "Logo1024x768.JPG", "Back800x600.png"})
            ASSERT_TRUE(
                platform::SavePng(SolidImage(64, 32, {0, 255, 0, 255}), (root / "Splash" / name).string()));
        // This file holds text, yet test 110 expects it among the results, so its name is what
        // counts. The .txt file is left out by its name, and the directory named like a picture is
        // not returned.
        std::ofstream(root / "Splash" / "Back1024x768.png.bak") << "not an image";
        std::ofstream(root / "Splash" / "Notes1024x768.txt") << "text";
        std::filesystem::create_directories(root / "Splash" / "Old1024x768.png");
    }
    void TearDown() override {
        ProgramFolder.clear();
        ScriptDrawTest::TearDown();
    }
    // The call is wrapped in a table constructor so that each returned value lands in
    // RESULTS[1..n]. Reading stops at the first nil, so a call that returns nothing gives an empty
    // vector.
    std::vector<std::string> Results(const std::string& call) {
        Run("RESULTS = {" + call + "}");
        std::vector<std::string> names;
        lua_State* L = host->State();
        lua_getglobal(L, "RESULTS");
        for (int i = 1;; ++i) {
            LuaApi.lua_rawgeti(L, -1, i);
            if (LuaApi.lua_type(L, -1) == LUA_TNIL) break;
            names.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        // This pops both the RESULTS table and the nil that ended the loop.
        lua_pop(L, 2);
        return names;
    }
};

TEST_P(SplashTest, LoadsThePicturesOfTheWindowSizeSizedToTheirTexture) {
    Engine().WSize = {1024, 768};
    EXPECT_EQ(Results("LoadSplash()"),
              (std::vector<std::string>{"Back1024x768.png", "Back1024x768.png.bak", "Logo1024x768.JPG"}));
    // Each surface takes the size of its texture (64 × 32), not the 1024 × 768 in its name. The
    // 800 × 600 picture does not match the mask, so it is not loaded.
    const int32_t s = Engine().FindSurface("Back1024x768.png");
    ASSERT_GE(s, 0);
    EXPECT_EQ(Engine().Surfaces[size_t(s)].Width, 64);
    EXPECT_EQ(Engine().Surfaces[size_t(s)].Height, 32);
    EXPECT_EQ(Engine().FindSurface("Back800x600.png"), -1);
    ASSERT_TRUE(form.SplashNames);
    EXPECT_EQ(form.SplashNames->size(), 3u);
    // The splash is drawn over the whole window.
    Run("DrawPicture('src', 'Logo1024x768.JPG', 'splash', true)");
    EXPECT_EQ(Pixel(300, 190), (Rgb{0, 255, 0}));
}

TEST_P(SplashTest, LoadsThePicturesInWindowsNameOrder) {
    std::filesystem::remove_all(root / "Splash");
    std::filesystem::create_directories(root / "Splash");
    for (const char* name : {"c1024x768.png", "_1024x768.png", "B2_1024x768.png", "b1024x768.png", "A1024x768.png"})
        ASSERT_TRUE(
            platform::SavePng(SolidImage(8, 8, {0, 255, 0, 255}), (root / "Splash" / name).string()));
    Engine().WSize = {1024, 768};
    // Case is ignored: b1024 comes before B2_1024 because 1 sorts below 2, and both come before c.
    // The name starting with an underscore comes after all the names starting with a letter.
    EXPECT_EQ(Results("LoadSplash()"), (std::vector<std::string>{"A1024x768.png", "b1024x768.png", "B2_1024x768.png",
                                                                 "c1024x768.png", "_1024x768.png"}));
}

TEST_P(SplashTest, ReLoadSplashUnloadsThemAndReturnsNothing) {
    Engine().WSize = {1024, 768};
    Run("LoadSplash()");
    // ReLoadSplash unloads the splash surfaces, returns no values and clears SplashNames. The
    // fixture's own pic.png is left loaded. The second call at the end runs with nothing loaded.
    EXPECT_EQ(Results("ReLoadSplash()"), std::vector<std::string>{});
    EXPECT_EQ(Engine().FindSurface("Back1024x768.png"), -1);
    EXPECT_FALSE(form.SplashNames);
    EXPECT_GE(Engine().FindSurface("pic.png"), 0);
    Run("ReLoadSplash()");
}

TEST_P(SplashTest, NothingWithoutADeviceOrAFolder) {
    Engine().WSize = {800, 600};
    // At 800 × 600 only one file matches. Without the Splash folder, and then also without a
    // device or font, no names are returned.
    EXPECT_EQ(Results("LoadSplash()"), std::vector<std::string>{"Back800x600.png"});
    std::filesystem::remove_all(root / "Splash");
    EXPECT_EQ(Results("LoadSplash()"), std::vector<std::string>{});
    form.SurfaceEngine->Device.reset();
    form.SurfaceEngine->Font.reset();
    EXPECT_EQ(Results("LoadSplash()"), std::vector<std::string>{});
}

// The 60 extra files hold only "x", yet all 63 matching names come back.
TEST_P(SplashTest, ManyPicturesAreAllReturned) {
    Engine().WSize = {1024, 768};
    for (int i = 0; i < 60; ++i)
        std::ofstream(root / "Splash" / ("Extra" + std::to_string(100 + i) + "_1024x768.png")) << "x";
    EXPECT_EQ(Results("LoadSplash()").size(), 63u);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, SplashTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);

} // namespace
