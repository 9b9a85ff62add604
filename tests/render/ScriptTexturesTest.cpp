/*
 * Checks the scripted texture and picture loading calls, once per runtime, against the engine's
 * Textures and Surfaces and the form's PictureList. SetUp writes a 32 × 32 red atlas.png and lists
 * two 16 × 16 pictures that refer to it. The tests then load and unload by texture or by picture,
 * and check which rectangles are refused for not fitting the atlas. They also check the
 * Surfaces.txt listing and SetPreLoadInMemory.
 */
#include "ScriptEngineTest.h"

#include "render/TextureLoading.h"

namespace {

// The script engine test's form and host, with two pictures of a red "atlas" in the form's list.
class ScriptTexturesTest : public ScriptEngineTest {
protected:
    void SetUp() override {
        ScriptEngineTest::SetUp();
        // An ASSERT failing in the base SetUp only returns from that SetUp, so this check stops
        // here too.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(platform::SavePng(SolidImage(32, 32, {255, 0, 0, 255}),
                                      (root / "data/Textures/atlas.png").string()));
        for (const char* name : {"a.png", "b.png"}) {
            tTexSurface picture;
            picture.Name = name;
            picture.Texture = "atlas";
            picture.Width = picture.Height = 16;
            form.PictureList.push_back(picture);
        }
    }
};

} // namespace

TEST_P(ScriptTexturesTest, LoadAndUnloadByTexture) {
    int frames = 0;
    // Counts the loading steps that run while LoadingMode is set. The hook captures the local
    // frames by reference, so it is cleared before the test returns.
    LoadingFrameStep = [&] { frames += form.LoadingMode ? 1 : 0; };
    Run("LoadTextures('atlas.png', true, false)");
    LoadingFrameStep = nullptr;
    EXPECT_GE(frames, 2);
    EXPECT_FALSE(form.LoadingMode);
    EXPECT_TRUE(form.PictureList[1].Loaded);
    EXPECT_GE(Engine().FindSurface("b.png"), 0);
    // With the arguments true and false, the atlas file's bytes stay held by the texture.
    EXPECT_TRUE(Engine().Textures[0].FileBytes.has_value());
    Run("ReLoadTextures('atlas')");
    EXPECT_EQ(Engine().FindSurface("a.png"), -1);
    // The second argument alone also frees the file bytes.
    Run("LoadTextures('atlas', true)");
    EXPECT_FALSE(Engine().Textures[0].FileBytes.has_value());
}

// Two names separated by ';' share one rectangle. The trailing true marks each of them Rotated.
TEST_P(ScriptTexturesTest, LoadPicturesAliasesAndTheSurfacesFile) {
    Run("LoadPictures('a.png;x.png|atlas|0|0|8|8|true')");
    EXPECT_GE(Engine().FindSurface("a.png"), 0);
    int32_t x = Engine().FindSurface("x.png");
    ASSERT_GE(x, 0);
    EXPECT_TRUE(Engine().Surfaces[size_t(x)].Rotated);
    // The duplicate is added as the third list entry, with Link 0 pointing at a.png. x.png is
    // unloaded again, so Surfaces.txt lists only a.png and c.png.
    Run("DublicateSurface('c.png', 'a.png') ReLoadPictures('x.png') SaveCurrentSurfaces()");
    ASSERT_EQ(form.PictureList.size(), 3u);
    EXPECT_EQ(form.PictureList[2].Link, 0);
    EXPECT_EQ(Engine().FindSurface("x.png"), -1);
    // The alias is a copy of a loaded record, so it is listed too.
    EXPECT_EQ(ReadText(root / "Surfaces.txt"), "a.png    atlas    16x16\r\nc.png    atlas    16x16\r\ncount "
                                               "Surfaces=2\r\natlas\r\ncount Textures=1\r\n");
}

// PosX plus Width goes past the 32-bit range here, so c.png must be refused while b.png still
// loads.
TEST_P(ScriptTexturesTest, RectanglesThatDoNotFitTheAtlasAreRefused) {
    tTexSurface beyond;
    beyond.Name = "c.png";
    beyond.Texture = "atlas";
    beyond.PosX = beyond.Width = 2147483647;
    beyond.Height = 16;
    form.PictureList.push_back(beyond);
    Run("LoadTextures('atlas')");
    EXPECT_GE(Engine().FindSurface("b.png"), 0);
    EXPECT_EQ(Engine().FindSurface("c.png"), -1);
    // x and y overflow, w ends at 38 past the 32 texels, and v starts at -1, so all of them are
    // refused. z ends exactly at 32 and loads.
    Run("LoadPictures('x.png|atlas|2147483647|0|2147483647|1|false;y.png|atlas|0|2147483647|1|2147483647|false;"
        "w.png|atlas|30|0|8|8|false;v.png|atlas|-1|0|8|8|false;z.png|atlas|24|24|8|8|false')");
    for (const char* refused : {"x.png", "y.png", "w.png", "v.png"})
        EXPECT_EQ(Engine().FindSurface(refused), -1) << refused;
    const int32_t z = Engine().FindSurface("z.png");
    ASSERT_GE(z, 0);
    EXPECT_EQ(Engine().Surfaces[size_t(z)].Width, 8);
    // Wider than the atlas.
    Run("ReLoadTextures('atlas') LoadPictures('u.png|atlas|0|0|64|8|false')");
    EXPECT_EQ(Engine().FindSurface("u.png"), -1);
}

// Both false and no argument leave the flag off and return nil. 1 turns it on and comes back as 1,
// and the remaining calls must only run without error.
TEST_P(ScriptTexturesTest, SetPreLoadInMemoryGivesATrueFlagBack) {
    Run("r1 = SetPreLoadInMemory(false) r2 = SetPreLoadInMemory()");
    EXPECT_FALSE(Engine().PreLoadInMemory);
    EXPECT_EQ(Global("r1"), "nil");
    EXPECT_EQ(Global("r2"), "nil");
    Run("r3 = SetPreLoadInMemory(1) EvictManagedResources() LoadAllPNGFromPicturePath() CopyAlphaChannel()"
        " ConvertSurfaceToNormalMap()");
    EXPECT_TRUE(Engine().PreLoadInMemory);
    EXPECT_EQ(Global("r3"), "1");
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptTexturesTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);
