/*
 * Helpers shared by the render tests: Rgb and PixelAt read back frame pixels, SolidImage builds a
 * one-colour image, and RenderTest gives each test its own temporary game folder as the current
 * folder with a 320 × 200 windowed engine whose frame is begun and cleared to black. SetUp makes
 * the folder, saves and switches the current path, clears the global group and clip tables and
 * starts the engine; TearDown undoes these steps in reverse, ending with the folder's removal.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../platform/OffscreenWindow.h"
#include "../scripting/ScriptTestSupport.h"
#include "foundation/BrimLogEngine.h"
#include "platform/files/FileSystem.h"
#include "platform/gpu/Image.h"
#include "render/BrimTextureEngine3D.h"
#include "render/GroupsAndClips.h"

// The tests read the log lines back from the test program's one log.
inline const std::filesystem::path& RenderLogFolder() {
    return TestLogFolder();
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb PixelAt(const platform::RgbaImage& image, int x, int y) {
    // Pixels are RGBA bytes row by row, so (x, y) starts at (y × width + x) × 4; for x 2, y 1 and
    // width 320 that is byte 1288. Alpha is not read.
    const uint8_t* p = image.pixels.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

inline platform::RgbaImage SolidImage(int width, int height, std::array<uint8_t, 4> rgba) {
    // The byte count is formed in size_t so the product of width, height and 4 is not done in int.
    platform::RgbaImage image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        std::memcpy(image.pixels.data() + i, rgba.data(), 4);
    return image;
}

// A game folder as the current folder (data\Textures, Splash), a 320 × 200 windowed engine with its device on
// the offscreen window, and a frame begun and cleared to black.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderLogFolder();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder name holds the process id, the suite and the test name, so separate test
        // processes and separate tests each get a folder of their own.
        root = std::filesystem::temp_directory_path() / ("brim-render-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
        // Anything left at this path by an earlier run is removed before the folders are made.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data" / "Textures");
        std::filesystem::create_directories(root / "Splash");
        earlier = std::filesystem::current_path();
        std::filesystem::current_path(root);
        Groups.clear();
        ClipRects.clear();
        ASSERT_NE(OffscreenWindow(), nullptr);
        // The data prefix uses a backslash, matching the "data\Textures" layout the folders above
        // provide.
        engine = std::make_unique<TBrimSurfaceEngine3D>(0, 0, false, 0, 0, 320, 200, "data\\");
        bool windowed = false;
        // InitD3D returns 0 on success and sets windowed through its reference; the tests need it
        // to come back true.
        ASSERT_EQ(engine->InitD3D(OffscreenWindow(), 320, 200, windowed), 0);
        EXPECT_TRUE(windowed);
        BeginFrame();
    }
    void TearDown() override {
        // The engine is released before the tables are cleared and the path restored, and the
        // folder is removed last; an error while removing it is ignored.
        engine.reset();
        Groups.clear();
        ClipRects.clear();
        std::filesystem::current_path(earlier);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    void BeginFrame() {
        engine->Device->BeginFrame();
        engine->Device->Clear(platform::PackColour(255, 0, 0, 0));
    }
    platform::RgbaImage Frame() { return engine->Device->ReadFrame(); }

    void WriteImage(const std::string& relativePath, const platform::RgbaImage& image) {
        ASSERT_TRUE(platform::SavePng(image, (root / relativePath).string()));
    }
    void WriteBytes(const std::string& relativePath, const std::string& bytes) {
        std::ofstream(root / relativePath, std::ios::binary) << bytes;
    }

    size_t LogSize() const { return ReadText(RenderLogFolder() / "Log.txt").size(); }
    std::string LogSince(size_t offset) const {
        return ReadText(RenderLogFolder() / "Log.txt").substr(offset);
    }

    // Draws a picture with the defaults of a plain draw; false when no picture has the name.
    bool DrawPlain(const std::string& name, double x, double y, uint8_t alpha = 255) {
        // Returns Draw's result, which DrawPlain's callers read as whether a picture of that name
        // exists.
        return engine->Draw(name, alpha, x, y, 0, 1, 1, 0xFFFFFF, 0, 0, std::nullopt, 1, 1, -1, -1, false);
    }

    std::filesystem::path root;
    std::filesystem::path earlier;
    std::unique_ptr<TBrimSurfaceEngine3D> engine;
};
