/*
 * Tests how pictures (surfaces) are made from texture files, shared, found, deleted and brought
 * back. It also covers how missing, broken or oversized files are handled, and the helpers that
 * load pictures from lists and inline descriptions. Before each test the fixture writes a 64 × 64
 * red atlas into data/Textures. Create wraps CreateSufaceFromTexture, Picture fills a tTexSurface
 * description, and State hands the loading functions the fixture's loading flag and percentage.
 * Test 862 expects LoadTextures to change that flag.
 */
#include "RenderTestSupport.h"

#include "../platform/HostileImages.h"

#include <tuple>

#include "foundation/TextConversions.h"
#include "render/TextureLoading.h"

namespace {

class SurfaceLoadingTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        WriteImage("data/Textures/atlas.png", SolidImage(64, 64, {255, 0, 0, 255}));
    }
    void Create(const std::string& name, const std::string& file, TRect rect = {0, 0, 16, 16},
                bool freeBytes = false, int32_t format = FormatKeep) {
        // Create passes false for the turned flag and always true for the next flag.
        engine->CreateSufaceFromTexture(name, file, freeBytes, format, false, true, rect);
    }
    tTexSurface Picture(const std::string& name, const std::string& texture, int x, int y, int w, int h) {
        tTexSurface picture;
        picture.Name = name;
        picture.Texture = texture;
        picture.PosX = x;
        picture.PosY = y;
        picture.Width = w;
        picture.Height = h;
        return picture;
    }
    bool loadingMode = false;
    int32_t loadingPercent = 0;
    TLoadingState State() { return {loadingMode, loadingPercent}; }
};

} // namespace

TEST_F(SurfaceLoadingTest, PicturesShareTheirTextureUntilTheLastOneIsDeleted) {
    Create("a.png", "atlas.png");
    Create("b.png", "atlas.png", {16, 16, 48, 32});
    ASSERT_EQ(engine->Textures.size(), 1u);
    // Both pictures point at texture 0. b.png's size comes from its rectangle: 48 − 16 = 32 wide
    // and 32 − 16 = 16 high.
    EXPECT_EQ(engine->Surfaces[1].Texture, 0);
    int32_t width = 0, height = 0;
    engine->GetSurfaceSize("b.png", width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);

    // Deleting one picture of a shared texture keeps the texture loaded. Deleting the last one
    // unloads it (id 0) but keeps its entry, so FindTexture still finds it at 0.
    engine->DeleteSurface("a.png");
    EXPECT_TRUE(engine->Textures[0].Loaded);
    EXPECT_EQ(engine->FindSurface("a.png"), -1);
    // Deleting a.png moves b.png down to index 0.
    EXPECT_EQ(engine->FindSurface("b.png"), 0);
    engine->DeleteSurface("b.png");
    EXPECT_FALSE(engine->Textures[0].Loaded);
    EXPECT_EQ(engine->Textures[0].Texture, 0u);
    EXPECT_EQ(engine->FindTexture("atlas.png"), 0);

    EXPECT_FALSE(DrawPlain("a.png", 0, 0));
    // A new picture of the texture brings it back from the kept bytes.
    Create("c.png", "atlas.png");
    DrawPlain("c.png", 0, 0);
    EXPECT_TRUE(engine->Textures[0].Loaded);
    EXPECT_EQ(PixelAt(Frame(), 8, 8), (Rgb{255, 0, 0}));
}

// A name is found by its text, wherever its bytes lie and however the surfaces moved since the last look.
TEST_F(SurfaceLoadingTest, NamesAreFoundAfterSurfacesMoveAndTextsChange) {
    Create("a.png", "atlas.png");
    Create("b.png", "atlas.png");
    Create("c.png", "atlas.png");
    std::string name = "a.png";
    EXPECT_EQ(engine->FindSurface(name), 0);
    engine->DeleteSurface("a.png"); // c.png takes its place
    EXPECT_EQ(engine->FindSurface(name), -1);
    name = "c.png"; // the same bytes' place, another text
    EXPECT_EQ(engine->FindSurface(name), 0);
    name = "b.png";
    EXPECT_EQ(engine->FindSurface(name), 1);
    EXPECT_EQ(engine->FindSurface(std::string("c.png")), 0);
}

TEST_F(SurfaceLoadingTest, ASecondLoadOfAPictureChangesNothing) {
    Create("a.png", "atlas.png", {0, 0, 16, 16});
    // The second Create with an existing name is ignored, so the 32 × 32 rectangle never applies.
    Create("a.png", "atlas.png", {0, 0, 32, 32});
    ASSERT_EQ(engine->Surfaces.size(), 1u);
    EXPECT_EQ(engine->Surfaces[0].Width, 16);
}

// Missing and broken files: a warning or nothing at load time, "Texture not load!" at each draw, nothing
// drawn.
TEST_F(SurfaceLoadingTest, MissingAndBrokenFilesAreNotDrawn) {
    // The broken files are an empty file, text with a line end, and the first 60 bytes of a valid
    // PNG.
    std::string png = platform::ReadWholeFile((root / "data/Textures/atlas.png").string()).value();
    WriteBytes("data/Textures/empty.png", "");
    WriteBytes("data/Textures/text.png", "not a picture\r\n");
    WriteBytes("data/Textures/cut.png", png.substr(0, 60));
    size_t log = LogSize();
    Create("missing.png", "missing.png");
    // A missing file is logged at creation, using the backslash data path. Every file is logged
    // again with "Texture not load!" at each draw.
    EXPECT_NE(LogSince(log).find("CreateSufaceFromTexture file data\\Textures\\missing.png not exists"),
              std::string::npos);
    for (const char* file : {"missing.png", "empty.png", "text.png", "cut.png"}) {
        std::string name = std::string("pic-") + file;
        Create(name, file);
        log = LogSize();
        DrawPlain(name, 0, 0);
        EXPECT_NE(
            LogSince(log).find("TBrimSurfaceEngine3D.Draw(" + name + ",...) - Texture not load! " + file),
            std::string::npos)
            << file;
        EXPECT_FALSE(engine->Textures[size_t(engine->FindTexture(file))].Loaded);
    }
    EXPECT_EQ(PixelAt(Frame(), 8, 8), (Rgb{0, 0, 0}));
}

TEST_F(SurfaceLoadingTest, TinyHugeAndOddSizedImages) {
    WriteImage("data/Textures/one.png", SolidImage(1, 1, {0, 0, 255, 255}));
    WriteImage("data/Textures/huge.png", SolidImage(4096, 4096, {0, 255, 0, 255}));
    WriteImage("data/Textures/odd.png", SolidImage(100, 50, {255, 255, 0, 255}));
    Create("one", "one.png", {0, 0, 1, 1});
    // 4096 sides are already powers of two, so the huge texture keeps its size.
    Create("huge", "huge.png", {4000, 4000, 4016, 4016});
    Create("odd", "odd.png", {0, 0, 100, 50});
    EXPECT_EQ(engine->Device->TextureSize(engine->Textures[size_t(engine->FindTexture("huge.png"))].Texture),
              std::make_pair(4096, 4096));
    // Sides that are not powers of two are scaled up to the next ones.
    EXPECT_EQ(engine->Device->TextureSize(engine->Textures[size_t(engine->FindTexture("odd.png"))].Texture),
              std::make_pair(128, 64));
    DrawPlain("one", 10, 10);
    DrawPlain("huge", 20, 10);
    DrawPlain("odd", 40, 10);
    platform::RgbaImage frame = Frame();
    // Corners at 10.5 .. 10.5 enclose no pixel centre.
    EXPECT_EQ(PixelAt(frame, 10, 10), (Rgb{0, 0, 0})); // a 1 × 1 picture covers no pixel centre
    EXPECT_EQ(PixelAt(frame, 28, 18), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(frame, 80, 30), (Rgb{255, 255, 0}));
}

// Atlases whose headers state an empty picture or one larger than the device holds are refused, with a
// warning naming the size, before anything is decoded; their pictures are not drawn.
TEST_F(SurfaceLoadingTest, ImagesTooLargeOrEmptyAreRefusedFromTheirHeader) {
    const int maxSide = engine->Device->MaxTextureSize();
    // The 30000 images would need 32768-wide textures, the next power of two. So this check makes
    // them too large for the device.
    ASSERT_LT(maxSide, 32768);
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"wide.tga", hostile::Tga(128, 0), "the image (128 x 0) is empty"},
        {"tall.tga", hostile::Tga(0, 128), "the image (0 x 128) is empty"},
        {"huge.tga", hostile::Tga(65535, 65535), "the image (65535 x 65535) is too large"},
        {"huge.bmp", hostile::Bmp(30000, 30000), "the image (30000 x 30000) is too large"},
        {"huge.png", hostile::Png(30000, 30000), "the image (30000 x 30000) is too large"},
    };
    for (const auto& [file, bytes, reason] : cases) {
        WriteBytes(std::string("data/Textures/") + file, bytes);
        std::string name = std::string("pic-") + file;
        size_t log = LogSize();
        Create(name, file);
        DrawPlain(name, 0, 0);
        std::string written = LogSince(log);
        EXPECT_NE(written.find("TBrimSurfaceEngine3D.CreateTexture(" + std::string(file) + ") - " + reason),
                  std::string::npos)
            << written;
        EXPECT_NE(written.find("Texture not load! " + std::string(file)), std::string::npos) << file;
        EXPECT_FALSE(engine->Textures[size_t(engine->FindTexture(file))].Loaded) << file;
    }
    EXPECT_NE(LogSince(0).find("its texture would be 32768 x 32768, the device holds at most " +
                               std::to_string(maxSide) + " x " + std::to_string(maxSide)),
              std::string::npos);
    EXPECT_EQ(PixelAt(Frame(), 8, 8), (Rgb{0, 0, 0}));
}

// A texture that failed is not tried again at every draw while its file stays as it was; once the file
// changes, or appears, the next draw creates the texture from it. The same holds with and without keeping
// file bytes in memory.
TEST_F(SurfaceLoadingTest, AFailedTextureWaitsForItsFileToChange) {
    for (bool preload : {true, false}) {
        SCOPED_TRACE(preload ? "kept in memory" : "read at each creation");
        engine->PreLoadInMemory = preload;
        const std::string suffix = preload ? "-kept.png" : "-read.png";
        const std::string refused = "refused" + suffix, missing = "missing" + suffix;
        WriteBytes("data/Textures/" + refused, hostile::Png(30000, 30000));
        Create(refused, refused);
        Create(missing, missing);
        // The log is read only after both Creates, so the refusal logged while creating is not
        // counted. What is checked is that none of the six draws or the extra Create tries the
        // texture again.
        size_t log = LogSize();
        for (int frame = 0; frame < 3; ++frame) {
            DrawPlain(refused, 0, 0);
            DrawPlain(missing, 20, 0);
        }
        // A second picture of the texture does not try it again either.
        Create("also-" + refused, refused);
        std::string written = LogSince(log);
        EXPECT_EQ(written.find("is too large"), std::string::npos) << written;
        EXPECT_NE(written.find("Texture not load! " + refused), std::string::npos);

        // Rewriting both files lets the next draw load them: blue for the refused texture, green
        // for the missing one.
        WriteImage("data/Textures/" + refused, SolidImage(16, 16, {0, 0, 255, 255}));
        WriteImage("data/Textures/" + missing, SolidImage(16, 16, {0, 255, 0, 255}));
        BeginFrame();
        DrawPlain(refused, 0, 0);
        DrawPlain(missing, 20, 0);
        platform::RgbaImage frame = Frame();
        EXPECT_EQ(PixelAt(frame, 8, 8), (Rgb{0, 0, 255}));
        EXPECT_EQ(PixelAt(frame, 28, 8), (Rgb{0, 255, 0}));
    }
}

TEST_F(SurfaceLoadingTest, CompressedTexturesHoldFourBitsPerChannel) {
    WriteImage("data/Textures/grey.png", SolidImage(4, 4, {100, 100, 100, 255}));
    Create("g", "grey.png", {0, 0, 4, 4}, false, FormatA4R4G4B4);
    platform::GpuTextureId texture = engine->Textures[0 + size_t(engine->FindTexture("grey.png"))].Texture;
    // A4R4G4B4 holds 16 levels per channel.
    EXPECT_EQ(engine->Device->TextureFormat(texture), platform::GpuTextureFormat::A4R4G4B4);
    EXPECT_EQ(engine->Device->ReadTexture(texture)->pixels[0], 102); // 100 → 6 of 15 → 102
}

// After a device reset a picture loaded with the free-bytes option reads its file again; one loaded without
// it comes back from the bytes kept in memory, even when the file is gone.
TEST_F(SurfaceLoadingTest, TexturesComeBackAfterAResetFromFileOrKeptBytes) {
    WriteImage("data/Textures/kept.png", SolidImage(8, 8, {0, 255, 0, 255}));
    Create("free", "atlas.png", {0, 0, 8, 8}, true);
    Create("kept", "kept.png", {0, 0, 8, 8}, false);
    // With free bytes the texture keeps no copy of its file, and without them it does.
    EXPECT_FALSE(engine->Textures[size_t(engine->FindTexture("atlas.png"))].FileBytes.has_value());
    EXPECT_TRUE(engine->Textures[size_t(engine->FindTexture("kept.png"))].FileBytes.has_value());
    std::filesystem::remove(root / "data/Textures/kept.png");
    bool windowed = false;
    // Here InitD3D works as a reset. Afterwards the free-bytes picture reads atlas.png again
    // (red), and the kept picture is rebuilt from memory (green) even though its file was removed.
    ASSERT_EQ(engine->InitD3D(OffscreenWindow(), 320, 200, windowed), 0);
    BeginFrame();
    DrawPlain("free", 0, 0);
    DrawPlain("kept", 20, 0);
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 4, 4), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 24, 4), (Rgb{0, 255, 0}));
}

TEST_F(SurfaceLoadingTest, SplashPicturesTakeTheirTexturesSize) {
    WriteImage("Splash/logo1024x768.png", SolidImage(32, 16, {0, 0, 255, 255}));
    for (int round = 0; round < 2; ++round) {
        // A rectangle of all zeros makes the picture take its texture's size, 32 × 16. The second
        // round checks that the same holds after a delete.
        Create("logo1024x768.png", "logo1024x768.png", {0, 0, 0, 0});
        int32_t width = 0, height = 0;
        engine->GetSurfaceSize("logo1024x768.png", width, height);
        EXPECT_EQ(width, 32) << round;
        EXPECT_EQ(height, 16) << round;
        engine->DeleteSurface("logo1024x768.png");
    }
}

TEST_F(SurfaceLoadingTest, WithoutPreloadingTexturesAreReadFromTheDataFolder) {
    engine->PreLoadInMemory = false;
    Create("a.png", "atlas.png");
    // Even without preloading, Create loads the texture, and it loads again after a delete by
    // reading the file.
    EXPECT_TRUE(engine->Textures[0].Loaded);
    engine->DeleteSurface("a.png");
    Create("a.png", "atlas.png");
    EXPECT_TRUE(engine->Textures[0].Loaded);
    DrawPlain("a.png", 0, 0);
    EXPECT_EQ(PixelAt(Frame(), 8, 8), (Rgb{255, 0, 0}));
}

TEST(TextureLists, SplitAtSemicolons) {
    // An empty string gives no items and empty middle items are kept. One trailing empty item is
    // dropped, so ";" gives a single empty item.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {}},   {"a", {"a"}}, {"a;b", {"a", "b"}}, {"a;;b", {"a", "", "b"}}, {"a;b;", {"a", "b"}},
        {";", {""}}};
    for (const auto& [list, items] : cases)
        EXPECT_EQ(SplitList(list), items) << list;
}

TEST(TextureLists, TextureFileTakesThePicturesExtension) {
    // The picture's extension is appended to the texture name. With no extension the texture name
    // stays as it is.
    EXPECT_EQ(TextureFileOf("a.png", "atlas"), "atlas.png");
    EXPECT_EQ(TextureFileOf("a.jpg", "atlas"), "atlas.jpg");
    EXPECT_EQ(TextureFileOf("a", "atlas"), "atlas");
}

TEST_F(SurfaceLoadingTest, LoadTexturesLoadsThePicturesOfTheListedTextures) {
    WriteImage("data/Textures/other.png", SolidImage(8, 8, {0, 0, 255, 255}));
    TPictureList pictures{Picture("a.png", "atlas", 0, 0, 16, 16), Picture("b.png", "other", 0, 0, 8, 8),
                          Picture("c.png", "atlas", 16, 0, 8, 8)};
    int frames = 0;
    LoadingFrameStep = [&] {
        EXPECT_TRUE(loadingMode);
        ++frames;
    };
    // The listed file "atlas.png" matches pictures whose texture is "atlas" plus the picture's own
    // extension. So a.png and c.png load and b.png does not.
    LoadTextures(*engine, pictures, "atlas.png", {true, std::nullopt, false}, State());
    LoadingFrameStep = nullptr;
    EXPECT_FALSE(loadingMode);
    // LoadingFrameStep runs at least twice while loadingMode is set, and the flag is cleared
    // afterwards.
    EXPECT_GE(frames, 2);
    EXPECT_TRUE(pictures[0].Loaded);
    EXPECT_FALSE(pictures[1].Loaded);
    EXPECT_TRUE(pictures[2].Loaded);
    EXPECT_GE(engine->FindSurface("c.png"), 0);
    EXPECT_EQ(engine->FindSurface("b.png"), -1);

    // ReLoadTextures unloads every picture of the texture, marks them not loaded and unloads the
    // texture.
    ReLoadTextures(*engine, pictures, "atlas");
    EXPECT_EQ(engine->FindSurface("a.png"), -1);
    EXPECT_FALSE(pictures[0].Loaded);
    EXPECT_FALSE(engine->Textures[0].Loaded);
}

TEST_F(SurfaceLoadingTest, FreeBytesChoiceIsRememberedPerPicture) {
    TPictureList pictures{Picture("a.png", "atlas", 0, 0, 16, 16)};
    // With these options the picture records FreeFileBytes and the texture keeps no file bytes.
    LoadPictures(*engine, pictures, "a.png", {false, true, false}, State());
    EXPECT_TRUE(pictures[0].FreeFileBytes);
    EXPECT_FALSE(engine->Textures[0].FileBytes.has_value());
    // An unknown name in the semicolon list is skipped. The surface is deleted while the list
    // entry keeps Loaded set.
    ReLoadPictures(*engine, "a.png;missing.png");
    EXPECT_EQ(engine->FindSurface("a.png"), -1);
    EXPECT_TRUE(pictures[0].Loaded);
}

TEST_F(SurfaceLoadingTest, InlineDescriptionsNeedAllSevenFields) {
    TPictureList pictures;
    // Each inline entry is name|texture|x|y|w|h|turned. y.png has only six fields and is skipped.
    // z.png's empty seventh field means not turned, and its Bottom is y + h = 2 + 4 = 6. The
    // texture takes the picture's .png, and inline entries are not added to pictures.
    LoadPictures(*engine, pictures, "x.png|atlas|0|0|32|32|TRUE;y.png|atlas|0|0|32|32;z.png|atlas|1|2|3|4|",
                 {}, State());
    EXPECT_TRUE(pictures.empty());
    int32_t x = engine->FindSurface("x.png");
    ASSERT_GE(x, 0);
    EXPECT_TRUE(engine->Surfaces[size_t(x)].Rotated);
    EXPECT_EQ(engine->Surfaces[size_t(x)].TextureName, "atlas.png");
    EXPECT_EQ(engine->FindSurface("y.png"), -1);
    int32_t z = engine->FindSurface("z.png");
    ASSERT_GE(z, 0);
    EXPECT_FALSE(engine->Surfaces[size_t(z)].Rotated);
    EXPECT_EQ(engine->Surfaces[size_t(z)].Rect.Bottom, 6);
    // A field that is not a number throws EConvertError.
    EXPECT_THROW(LoadPictures(*engine, pictures, "w.png|atlas|a|0|1|1|", {}, State()), EConvertError);
}

TEST_F(SurfaceLoadingTest, LoadsNeedADevice) {
    TBrimSurfaceEngine3D deviceless(0, 0, false, 0, 0, 320, 200, "data\\");
    TPictureList pictures{Picture("a.png", "atlas", 0, 0, 16, 16)};
    // An engine with no device creates no surfaces, and the list entry stays not loaded.
    LoadTextures(deviceless, pictures, "atlas", {}, State());
    LoadPictures(deviceless, pictures, "a.png", {}, State());
    EXPECT_TRUE(deviceless.Surfaces.empty());
    EXPECT_FALSE(pictures[0].Loaded);
}

TEST_F(SurfaceLoadingTest, DublicateSurfaceAddsOneAlias) {
    TPictureList pictures{Picture("a.png", "atlas", 0, 0, 16, 16), Picture("b.png", "atlas", 0, 0, 8, 8)};
    size_t log = LogSize();
    // The first call fails because the new name already exists, and the second because the source
    // is unknown. Both log their failure and add nothing.
    DublicateSurface(pictures, "b.png", "a.png");
    DublicateSurface(pictures, "c.png", "missing.png");
    std::string lines = LogSince(log);
    EXPECT_NE(lines.find("TMainForm.DublicateSurface surface b.png alredy exist"), std::string::npos);
    EXPECT_NE(lines.find("TMainForm.DublicateSurface surface missing.png not exist"), std::string::npos);
    ASSERT_EQ(pictures.size(), 2u);
    DublicateSurface(pictures, "c.png", "b.png");
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[2].Name, "c.png");
    // The alias stores the source's index as Link and copies its size.
    EXPECT_EQ(pictures[2].Link, 1);
    EXPECT_EQ(pictures[2].Width, 8);
}

TEST_F(SurfaceLoadingTest, SaveCurrentSurfacesListsLoadedPicturesAndTextures) {
    TPictureList pictures{Picture("a.png", "atlas", 0, 0, 16, 16), Picture("b.png", "other", 0, 0, 8, 8),
                          Picture("c.png", "atlas", 16, 0, 8, 4)};
    pictures.SetLoaded(0, true);
    pictures.SetLoaded(2, true);
    SaveCurrentSurfaces(*engine, pictures);
    // Each loaded picture is written as name, texture and WxH with four spaces between fields and
    // CRLF line ends. Each texture of a loaded picture is listed once, followed by a count.
    EXPECT_EQ(ReadText(root / "Surfaces.txt"),
              "a.png    atlas    16x16\r\nc.png    atlas    8x4\r\ncount Surfaces=2\r\n"
              "atlas\r\ncount Textures=1\r\n");
}

TEST_F(SurfaceLoadingTest, LoadAllTexturesListsTheProgramFoldersTextures) {
    Create("a.png", "atlas.png");
    std::string previous = platform::ProgramFolder();
    platform::SetProgramFolder(root.string() + "/");
    std::filesystem::create_directories(root / "Textures");
    WriteImage("Textures/one.png", SolidImage(2, 2, {1, 2, 3, 255}));
    LoadAllTextures(*engine);
    // The program folder is restored right after the call, before any expectation can fail.
    platform::SetProgramFolder(previous);
    // LoadAllTextures clears the existing pictures and textures. It registers each file of
    // ProgramFolder/Textures unloaded, with its bytes kept.
    EXPECT_TRUE(engine->Surfaces.empty());
    EXPECT_EQ(engine->FindSurface("a.png"), -1);
    ASSERT_EQ(engine->Textures.size(), 1u);
    EXPECT_EQ(engine->FindTexture("one.png"), 0);
    EXPECT_EQ(engine->FindTexture("atlas.png"), -1);
    EXPECT_FALSE(engine->Textures[0].Loaded);
    EXPECT_FALSE(engine->Textures[0].FileBytes->empty());
}
