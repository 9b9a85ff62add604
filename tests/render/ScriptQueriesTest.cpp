#include "ScriptDrawTestSupport.h"

#include "render/PictureQueries.h"

namespace {

class ScriptQueriesTest : public ScriptDrawTest {
protected:
    std::string Answer(const std::string& call) {
        Run("R1, R2 = " + call);
        return Global("R1") + " " + Global("R2");
    }
};

TEST_P(ScriptQueriesTest, InsideRectCountsAllFourBorders) {
    EXPECT_EQ(Answer("InsideRect(10, 10, 0, 0, 10, 10)"), "true nil");
    EXPECT_EQ(Answer("InsideRect(11, 10, 0, 0, 10, 10)"), "false nil");
    EXPECT_EQ(Answer("InsideRect(0, 0, 0, 0, 0, 0)"), "true nil");
    EXPECT_EQ(Answer("InsideRect(-1, 5, 0, 0, 10, 10)"), "false nil");
    // Sums beyond 32 bits do not wrap.
    EXPECT_EQ(Answer("InsideRect(2147483647, 0, 2147483647, 0, 2147483647, 0)"), "true nil");
    EXPECT_EQ(Answer("InsideRect()"), "true nil");
}

TEST_P(ScriptQueriesTest, InsidePictureComparesTheAlphaAboveTheThreshold) {
    // Texel (0, 0) has alpha 102, (1, 0) alpha 103; the picture is drawn at (100, 50).
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 100, 50, 0)"), "false nil");
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 101, 50, 0)"), "true nil");
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 100, 50, 1)"), "true nil");
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 101, 50, 0, 103)"), "false nil");
    // The default radius 10 reaches the texel of alpha 103 from 9 positions left of the picture, not from 10.
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 91, 50)"), "true nil");
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 90, 50)"), "false nil");
    // Further out than the radius: false without looking.
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 80, 50)"), "false nil");
    // A negative radius examines nothing and answers true.
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 104, 54, -1)"), "true nil");
    EXPECT_EQ(Answer("InsidePicture('missing.png', 0, 0, 0, 0)"), "false nil");
}

TEST_P(ScriptQueriesTest, RotatedPicturesAreAddressedAsShown) {
    // The opaque stored texel (7, 1) shows at (1, 1) of the turned picture.
    EXPECT_EQ(Answer("InsidePicture('rot.png', 0, 0, 1, 1, 0)"), "true nil");
    EXPECT_EQ(Answer("InsidePicture('rot.png', 0, 0, 1, 2, 0)"), "false nil");
    EXPECT_EQ(Answer("InsidePicture('rot.png', 0, 0, 2, 1, 0)"), "false nil");
}

TEST_P(ScriptQueriesTest, CompressedTexturesAreReadAsWell) {
    platform::RgbaImage packed = SolidImage(8, 8, {255, 255, 255, 0});
    Set(packed, 3, 3, {255, 255, 255, 255});
    ASSERT_TRUE(platform::SavePng(packed, (root / "data/Textures/packed.png").string()));
    Engine().CreateSufaceFromTexture("packed.png", "packed.png", false, FormatA4R4G4B4, false, true,
                                     {0, 0, 8, 8});
    ASSERT_EQ(Engine().Device->TextureFormat(Engine().Textures.back().Texture),
              platform::GpuTextureFormat::A4R4G4B4);
    EXPECT_EQ(Answer("InsidePicture('packed.png', 0, 0, 3, 3, 0)"), "true nil");
    EXPECT_EQ(Answer("InsidePicture('packed.png', 0, 0, 3, 4, 0)"), "false nil");
}

// The alpha is kept from the decoded image when the texture is made, before any question, so the first
// question reads nothing from the device; it is what the device holds.
TEST_P(ScriptQueriesTest, TheAlphaIsKeptFromTheImageWhileItsTextureLives) {
    const int32_t t = Engine().FindTexture("atlas.png");
    ASSERT_TRUE(Engine().Textures[size_t(t)].Alpha);
    const TAlphaPlane* kept = Engine().TextureAlpha(t);
    ASSERT_NE(kept, nullptr);
    const std::optional<platform::RgbaImage> texels =
        Engine().Device->ReadTexture(Engine().Textures[size_t(t)].Texture);
    ASSERT_TRUE(texels);
    EXPECT_EQ(kept->Alpha, AlphaPlaneOf(*texels, platform::GpuTextureFormat::RGBA8).Alpha);
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 101, 50, 0)"), "true nil");
    EXPECT_EQ(Engine().TextureAlpha(t), kept);
    // A device reset releases the texture and what was read of it; the next draw and question bring both
    // back.
    bool windowed = false;
    ASSERT_EQ(Engine().InitD3D(OffscreenWindow(), 320, 200, windowed), 0);
    EXPECT_FALSE(Engine().Textures[size_t(t)].Alpha);
    EXPECT_EQ(Engine().TextureAlpha(t), nullptr);
    BeginFrame();
    Run("DrawPicture('src', 'probe.png')");
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 100, 50, 0)"), "false nil");
    EXPECT_EQ(Answer("InsidePicture('probe.png', 100, 50, 101, 50, 0)"), "true nil");
}

TEST_P(ScriptQueriesTest, ATextureMadeAgainCompressedAnswersWithItsNewAlpha) {
    // Alpha 103 keeps 4 bits compressed, 6 of 15, which the device holds as 102: no longer above 102.
    ASSERT_TRUE(
        platform::SavePng(SolidImage(1, 1, {255, 255, 255, 103}), (root / "data/Textures/one.png").string()));
    Run("LoadPictures('dot.png|one|0|0|1|1|')");
    EXPECT_EQ(Answer("InsidePicture('dot.png', 0, 0, 0, 0, 0)"), "true nil");
    Run("ReLoadPictures('dot.png') LoadPictures('dot.png|one|0|0|1|1|', false, false, true)");
    const int32_t t = Engine().FindTexture("one.png");
    ASSERT_EQ(Engine().Device->TextureFormat(Engine().Textures[size_t(t)].Texture),
              platform::GpuTextureFormat::A4R4G4B4);
    EXPECT_EQ(Answer("InsidePicture('dot.png', 0, 0, 0, 0, 0)"), "false nil");
    EXPECT_EQ(Answer("InsidePicture('dot.png', 0, 0, 0, 0, 0, 101)"), "true nil");
    ASSERT_NE(Engine().TextureAlpha(t), nullptr);
    EXPECT_EQ(Engine().TextureAlpha(t)->Alpha, (std::vector<uint8_t>{102}));
}

TEST_P(ScriptQueriesTest, BadNumbersGiveAnswersWithoutCrashing) {
    EXPECT_EQ(Answer("InsidePicture('probe.png', 0, 0, 1, 0, 1e300, 0/0)"), "true nil");
    // A radius of minus infinity puts every point out of reach.
    EXPECT_EQ(Answer("InsidePicture('probe.png', 0, 0, 1, 0, -1/0)"), "false nil");
    EXPECT_EQ(Answer("InsidePicture('probe.png', -2147483648, 0, 2147483647, 0, 0/0)"), "false nil");
    EXPECT_EQ(Answer("InsidePicture()"), "false nil");
}

TEST_P(ScriptQueriesTest, PictureSizes) {
    EXPECT_EQ(Answer("GetPictureSize('probe.png')"), "8 8");
    EXPECT_EQ(Answer("GetPictureSize('rot.png')"), "8 4");
    EXPECT_EQ(Answer("GetPictureSize('missing.png')"), "0 0");
    EXPECT_EQ(Answer("SetPictureWidth('probe.png')"), "false nil");
    EXPECT_EQ(Answer("GetPictureWidth('probe.png', 5)"), "false 0");
}

TEST_P(ScriptQueriesTest, MassCentresRoundHalvesToEven) {
    EXPECT_EQ(Answer("GetMassCenter('(0,0)(3,0)')"), "2 0");
    EXPECT_EQ(Answer("GetMassCenter('(0,0)(1,0)')"), "0 0");
    EXPECT_EQ(Answer("GetMassCenter('(0,0)(10,20)(20,10)')"), "10 10");
    EXPECT_EQ(Answer("GetMassCenter('')"), "0 0");
    EXPECT_EQ(Answer("GetMassCenter('(5,5)(7,7')"), "5 5");
    // The stray ")" closes an empty pair, a point (0, 0).
    EXPECT_EQ(Answer("GetMassCenter('(10,10))(20,20)')"), "10 10");
}

TEST(PictureQueriesTest, TexelsOutsideTheImageAreTransparent) {
    platform::RgbaImage image = SolidImage(4, 4, {255, 255, 255, 255});
    // A picture rectangle reaching beyond the texture: only the texels inside count.
    const TAlphaPlane plane = AlphaPlaneOf(image, platform::GpuTextureFormat::RGBA8);
    EXPECT_TRUE(AlphaAboveNear(plane, {2, 2, 10, 10}, 1, 1, 0, 102));
    EXPECT_FALSE(AlphaAboveNear(plane, {2, 2, 10, 10}, 5, 5, 1, 102));
    EXPECT_TRUE(WithinReach(8, 8, -10, 7 + 10, 10));
    EXPECT_FALSE(WithinReach(8, 8, -11, 0, 10));
    EXPECT_FALSE(WithinReach(8, 8, 0, 18, 10));
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptQueriesTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);

} // namespace
