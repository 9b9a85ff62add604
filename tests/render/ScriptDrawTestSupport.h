#pragma once

#include "ScriptEngineTest.h"

#include "render/GroupState.h"

// The script engine test's form and host, with a frame begun and cleared to black. The atlas "atlas.png" (64
// × 64) holds:
// - "pic.png" at (0, 0), 16 × 16: white, its top-left 8 × 8 texels red;
// - "probe.png" at (32, 0), 8 × 8: transparent but for texel (0, 0) of alpha 102 and (1, 0) of alpha 103;
// - "rot.png" at (48, 0), 8 × 4, stored turned: transparent but for texel (7, 1), opaque.
// "pic.png" is in the picture list, and "alias.png" stands for it.
class ScriptDrawTest : public ScriptEngineTest {
protected:
    void SetUp() override {
        ScriptEngineTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(root / "Splash");
        platform::RgbaImage atlas = SolidImage(64, 64, {0, 0, 0, 0});
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                Set(atlas, x, y,
                    x < 8 && y < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255}
                                   : std::array<uint8_t, 4>{255, 255, 255, 255});
        Set(atlas, 32, 0, {255, 255, 255, 102});
        Set(atlas, 33, 0, {255, 255, 255, 103});
        Set(atlas, 55, 1, {255, 255, 255, 255});
        ASSERT_TRUE(platform::SavePng(atlas, (root / "data/Textures/atlas.png").string()));
        Groups.clear();
        ClipRects.clear();
        ResetGroupState();
        Engine().WindowSizeCopy = {320, 200};
        Engine().CreateSufaceFromTexture("pic.png", "atlas.png", false, FormatKeep, false, true,
                                         {0, 0, 16, 16});
        Engine().CreateSufaceFromTexture("probe.png", "atlas.png", false, FormatKeep, false, true,
                                         {32, 0, 40, 8});
        Engine().CreateSufaceFromTexture("rot.png", "atlas.png", false, FormatKeep, true, true,
                                         {48, 0, 56, 4});
        tTexSurface picture;
        picture.Name = "pic.png";
        picture.Texture = "atlas";
        picture.Width = picture.Height = 16;
        form.PictureList.push_back(picture);
        picture.Name = "alias.png";
        picture.Link = 0;
        form.PictureList.push_back(picture);
        BeginFrame();
    }
    void TearDown() override {
        ScriptEngineTest::TearDown();
        Groups.clear();
        ClipRects.clear();
        ResetGroupState();
    }

    static void Set(platform::RgbaImage& image, int x, int y, std::array<uint8_t, 4> rgba) {
        std::copy(rgba.begin(), rgba.end(), image.pixels.begin() + (y * image.width + x) * 4);
    }
    void BeginFrame() {
        Engine().Device->BeginFrame();
        Engine().Device->Clear(platform::PackColour(255, 0, 0, 0));
    }
    platform::RgbaImage Frame() { return Engine().Device->ReadFrame(); }
    Rgb Pixel(int x, int y) { return PixelAt(Frame(), x, y); }
};
