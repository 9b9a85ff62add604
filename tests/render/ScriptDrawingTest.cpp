/*
 * Script tests of DrawPicture, DrawLine, DrawPoligon and DrawTriangle, each run once per script
 * runtime. Every test runs a script through Run and reads pixels from the frame that
 * ScriptDrawTest begins on black, mostly using "pic.png", which is 16 × 16 white with a red
 * top-left 8 × 8 quarter. Besides the pixel checks, tests follow the author warnings, the log
 * written around the title time, the picture list after it is changed between draws, and the lines
 * kept in Engine().Lines. The last test only has to run through bad arguments and read the frame.
 */
#include "ScriptDrawTestSupport.h"

#include "foundation/AuthorWarnings.h"

namespace {

class ScriptDrawingTest : public ScriptDrawTest {};

TEST_P(ScriptDrawingTest, APictureWithItsNameOnlyIsDrawnPlainAtTheOrigin) {
    // Only the name is given, so the picture is drawn at (0, 0) at full size: pixel (1, 1) lies in
    // the red quarter, (15, 15) in the white area and (16, 15) just outside.
    Run("DrawPicture('src', 'pic.png')");
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 15, 15), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 16, 15), (Rgb{0, 0, 0}));
}

TEST_P(ScriptDrawingTest, KeysAreReadInAnyCaseAndUnknownOnesAreSkippedWithTheirValue) {
    // Dest, bump and the unknown key "nothing" each take one value and are passed over, so X and Y
    // still set (100, 50) and the red corner shows at (101, 51).
    Run("DrawPicture('SRC', 'pic.png', 'Dest', 'MemorySurface', 'bump', '', 'nothing', 'x', 'X', 100, 'Y', "
        "50)");
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 101, 51), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 1, 1), (Rgb{0, 0, 0}));
    // A later pair overrides an earlier one.
    BeginFrame();
    Run("DrawPicture('src', 'pic.png', 'x', 100, 'x', 200)");
    EXPECT_EQ(Pixel(201, 1), (Rgb{255, 0, 0}));
    // A key ends at its first zero byte; keys that differ from one in a letter or in length are none. Mixing
    // the ends of "colorpower" and "outputmode" makes neither: the red corner stays tinted to black instead
    // of painted in the flat colour.
    BeginFrame();
    // "x\0tail" is read as "x" and moves the picture to 100; "xx", "alphb" and the near forms of
    // colorpower and outputmode are no keys. So COLOR green tints the white part green at (110,
    // 10) and the red corner black at (101, 1), while "xx" leaves nothing at x 300.
    Run("DrawPicture('src', 'pic.png', 'x\\0tail', 100, 'xx', 300, 'alphb', 0, 'Colorpowde', 255, "
        "'OUTPUTMOER', 1, 'colorpowers', 255, 'COLOR', 0x00FF00)");
    EXPECT_EQ(Pixel(101, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(110, 10), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(301, 1), (Rgb{0, 0, 0}));
}

TEST_P(ScriptDrawingTest, DestAndBumpAreTakenWithoutAWarning) {
    std::vector<std::string> printed;
    // The place includes the runtime's name, and the Locate hook makes every warning begin with
    // it.
    const std::string place = "DestAndBump-" + GetParam() + ".lua:1";
    AuthorWarnings.Locate = [&] { return place; };
    AuthorWarnings.Print = [&](const std::string& line) { printed.push_back(line); };
    Run("DrawPicture('src', 'pic.png', 'DEST', 'MemorySurface', 'bump', '', 'nothing', 1, 'x', 100)");
    AuthorWarnings.Locate = nullptr;
    AuthorWarnings.Print = nullptr;
    // Only the unknown key is warned about; DEST and bump pass silently, and x still applies.
    EXPECT_EQ(printed, (std::vector<std::string>{place + ": warning: DrawPicture: unknown key \"nothing\""}));
    EXPECT_EQ(Pixel(101, 1), (Rgb{255, 0, 0}));
}

TEST_P(ScriptDrawingTest, AlphaKeepsItsLowEightBits) {
    struct Case {
        const char* alpha;
        int grey;
    };
    // Pixel (110, 10) is white picture over black, so its green equals the alpha used: 300 keeps
    // its low byte 44, -1 becomes 255, 127.5 rounds to 128, and 0/0 gives full alpha.
    for (const Case& c :
         {Case{"300", 44}, Case{"128", 128}, Case{"-1", 255}, Case{"127.5", 128}, Case{"0/0", 255}}) {
        BeginFrame();
        Run(std::string("DrawPicture('src', 'pic.png', 'alpha', ") + c.alpha + ", 'x', 100)");
        EXPECT_NEAR(Pixel(110, 10).g, c.grey, 1) << c.alpha;
    }
    // Alpha 0 draws nothing.
    BeginFrame();
    // 256 has low byte 0, so nothing shows.
    Run("DrawPicture('src', 'pic.png', 'alpha', 256, 'x', 100)");
    EXPECT_EQ(Pixel(110, 10), (Rgb{0, 0, 0}));
}

TEST_P(ScriptDrawingTest, ColourTintsInTheOrderOfPictures) {
    // Tinting white with 0x0000FF gives pure blue, so the colour's lowest byte is blue here.
    Run("DrawPicture('src', 'pic.png', 'color', 0x0000FF, 'x', 100)");
    EXPECT_EQ(Pixel(110, 10), (Rgb{0, 0, 255}));
}

TEST_P(ScriptDrawingTest, RectTakesFourValuesBeforeTheNextKey) {
    // The rect (0, 0)–(8, 8) takes just the red quarter, drawn 8 pixels wide from x 100, so (109,
    // 4) is past its right edge and the origin stays black.
    Run("DrawPicture('src', 'pic.png', 'rect', 0, 0, 8, 8, 'x', 100)");
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 101, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 107, 7), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 109, 4), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 4, 4), (Rgb{0, 0, 0}));
}

TEST_P(ScriptDrawingTest, AQuarterTurnIsClockwiseAboutTheCentre) {
    // The 16 × 16 picture at (100, 100) turns about its centre (108, 108); the red quarter moves
    // to the top right, covering x 108 to 115.
    Run("DrawPicture('src', 'pic.png', 'x', 100, 'y', 100, 'angle', math.pi / 2)");
    // The red top-left quarter is now the top-right one.
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 113, 103), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 103, 103), (Rgb{255, 255, 255}));
}

TEST_P(ScriptDrawingTest, ScaleAboutAGivenPivot) {
    // A pivot of (0, 0) keeps the top-left at (100, 100) while the picture grows to 32 × 32: red
    // covers 100–115, white reaches 131, and 134 and 98 are outside.
    Run("DrawPicture('src', 'pic.png', 'x', 100, 'y', 100, 'ScaleX', 2, 'scaley', 2, 'transx', 0, 'TRANSY', "
        "0)");
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 110, 110), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 130, 130), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 134, 130), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 98, 110), (Rgb{0, 0, 0}));
}

TEST_P(ScriptDrawingTest, AColourPowerPaintsTheFlatColour) {
    // Power 255 is used as 254: each byte of the colour times 254 div 256.
    Run("DrawPicture('src', 'pic.png', 'x', 100, 'color', 0x00FF00, 'colorpower', 255, 'outputmode', 0)");
    EXPECT_EQ(Pixel(110, 10), (Rgb{0, 253, 0}));
    // Output mode 1 adds the picture to what is behind it.
    BeginFrame();
    // A filled line over the whole window paints it blue first; adding the picture gives white +
    // blue = white and red + blue = (255, 0, 255).
    Run("DrawLine(0, 0, 320, 200, 0x0000FF, 255, true) DrawPicture('src', 'pic.png', 'x', 100, 'OutputMode', "
        "1)");
    EXPECT_EQ(Pixel(110, 10), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(101, 1), (Rgb{255, 0, 255}));
}

TEST_P(ScriptDrawingTest, AnAliasDrawsThePictureItStandsFor) {
    // alias.png has Link 0, so it draws pic.png's red corner.
    Run("DrawPicture('src', 'alias.png', 'x', 100)");
    EXPECT_EQ(Pixel(101, 1), (Rgb{255, 0, 0}));
}

TEST_P(ScriptDrawingTest, PictureRecordsChangedBetweenDrawsAreSeen) {
    Run("DrawPicture('src', 'alias.png', 'x', 100)");
    // A list of the same size whose alias has another name.
    TPictureList renamed;
    // The copied list keeps its size and only renames the alias, so a lookup that kept the old
    // names would still find "alias.png"; the checks want it to miss and "other.png" to draw.
    for (tTexSurface record : form.PictureList) {
        if (record.Name == "alias.png") record.Name = "other.png";
        renamed.push_back(record);
    }
    form.PictureList = renamed;
    BeginFrame();
    Run("DrawPicture('src', 'alias.png', 'x', 100) DrawPicture('src', 'other.png', 'x', 200)");
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 101, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 201, 1), (Rgb{255, 0, 0}));
    // A record added later is found too.
    tTexSurface added = form.PictureList[1];
    added.Name = "late.png";
    form.PictureList.push_back(added);
    BeginFrame();
    Run("DrawPicture('src', 'late.png', 'x', 100)");
    EXPECT_EQ(Pixel(101, 1), (Rgb{255, 0, 0}));
}

TEST_P(ScriptDrawingTest, TheFirstPictureStartsTheTitleTime) {
    const size_t offset = LogSize();
    // DrawPicture with no arguments draws nothing; the picture after it sets FpsMaxStart and logs
    // "ShowTitleTime start" exactly once.
    Run("DrawPicture() DrawPicture('src', 'pic.png')");
    EXPECT_NE(form.FpsMaxStart, 0u);
    const std::string log = LogSince(offset);
    const size_t first = log.find("ShowTitleTime start");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("ShowTitleTime start", first + 1), std::string::npos);
}

TEST_P(ScriptDrawingTest, TheTitleTimeStartsOnceAlsoAtGameTimeZero) {
    const size_t offset = LogSize();
    // Even with FpsMaxStart set back to 0, the second run must not log the start again.
    Run("DrawPicture('src', 'pic.png')");
    // The first picture of a run whose game time stood at 0 (a fixed step's first frames) leaves that time.
    form.FpsMaxStart = 0;
    // Another line between the two, so that a second start would not be folded into the first as a repeat.
    LogEngine->LogHint("between the pictures");
    Run("DrawPicture('src', 'pic.png')");
    const std::string log = LogSince(offset);
    const size_t first = log.find("ShowTitleTime start");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("ShowTitleTime start", first + 1), std::string::npos);
}

TEST_P(ScriptDrawingTest, ASplashFillsTheWindowAndClosesEveryGroup) {
    // A 64 × 32 green splash picture loaded from the Splash folder.
    ASSERT_TRUE(platform::SavePng(SolidImage(64, 32, {0, 255, 0, 255}), (root / "Splash/back.png").string()));
    Engine().CreateSufaceFromTexture("back.png", "back.png", false, FormatKeep, false, true, {0, 0, 0, 0});
    // The splash empties Groups and leaves CurrentGroup at 0; it still draws at the group's alpha
    // 0.5, so green comes out at 128 in both corners of the window.
    Run("GroupBegin('dialog', 50, 50, 1, 1, 0.5) DrawPicture('src', 'back.png', 'splash', true)");
    EXPECT_TRUE(Groups.empty());
    EXPECT_EQ(CurrentGroup, 0);
    platform::RgbaImage frame = Frame();
    // The group's translation is gone and the picture covers the window; the group alpha still applies.
    EXPECT_EQ(PixelAt(frame, 5, 5), (Rgb{0, 128, 0}));
    EXPECT_EQ(PixelAt(frame, 315, 195), (Rgb{0, 128, 0}));
}

TEST_P(ScriptDrawingTest, TheDebugOverlayCollectsTheTexturesDrawn) {
    form.ShowDebugInfo = true;
    // Only one texture index, 0, is recorded: pic.png and probe.png come from the same atlas, and
    // the missing picture adds nothing.
    Run("DrawPicture('src', 'pic.png') DrawPicture('src', 'probe.png') DrawPicture('src', 'missing.png')");
    EXPECT_EQ(form.FrameTextures, std::vector<int32_t>{0});
}

TEST_P(ScriptDrawingTest, AMissingPictureIsLoggedAndToldToTheAuthorInPlainWords) {
    // This record names an atlas that is never loaded, which gives the "is not loaded" message
    // with the LoadTextures hint.
    tTexSurface later;
    later.Name = "later.png";
    later.Texture = "sprites";
    form.PictureList.push_back(later);
    std::vector<std::string> told;
    LogEngine->OnWarning = [&](const std::string& text, const std::string& author) {
        told.push_back(text + " | " + author);
    };
    size_t log = LogSize();
    // "pic.pgn" is close enough to "pic.png" for a suggestion; "zzzzzz.png" gets the message with
    // no suggestion.
    Run("DrawPicture('src', 'pic.pgn') DrawPicture('src', 'later.png') DrawPicture('src', 'zzzzzz.png')");
    LogEngine->OnWarning = nullptr;
    EXPECT_EQ(told,
              (std::vector<std::string>{
                  "TBrimSurfaceEngine3D.Draw(pic.pgn,...) - Src Surface does not exists! | DrawPicture: "
                  "there is no picture \"pic.pgn\" (did you mean \"pic.png\"?)",
                  "TBrimSurfaceEngine3D.Draw(later.png,...) - Src Surface does not exists! | DrawPicture: "
                  "the picture \"later.png\" is not loaded: LoadTextures(\"sprites\") loads the pictures of "
                  "its atlas",
                  "TBrimSurfaceEngine3D.Draw(zzzzzz.png,...) - Src Surface does not exists! | DrawPicture: "
                  "there is no picture \"zzzzzz.png\""}));
    // The log's copy of the same text carries the "Warning! " prefix.
    EXPECT_NE(
        LogSince(log).find("Warning! TBrimSurfaceEngine3D.Draw(pic.pgn,...) - Src Surface does not exists!"),
        std::string::npos);
}

TEST_P(ScriptDrawingTest, ALineWithItsCornersOnlyIsOpaqueBlue) {
    // With only corners the line is opaque blue; the filled form covers the rectangle from (10,
    // 20) to (100, 60), so (50, 70) lies below it.
    Run("DrawLine(10, 20, 100, 20)");
    EXPECT_EQ(Pixel(50, 20), (Rgb{0, 0, 255}));
    BeginFrame();
    Run("DrawLine(10, 20, 100, 60, 0xFF0000, 255, true)");
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 50, 40), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(frame, 50, 70), (Rgb{0, 0, 0}));
}

TEST_P(ScriptDrawingTest, IntegerArgumentsAreRoundedHalvesToEven) {
    // Alpha 127.5 rounds to 128 and 126.5 to 126, halves going to the even number; the colour
    // 254.6 rounds to 255, which is 0x0000FF, blue.
    Run("DrawLine(0, 0, 10, 10, 0xFFFFFF, 127.5, true)");
    EXPECT_EQ(Pixel(5, 5), (Rgb{128, 128, 128}));
    BeginFrame();
    Run("DrawLine(0, 0, 10, 10, 0xFFFFFF, 126.5, true) DrawLine(20, 0, 30, 10, 254.6, 255, true)");
    platform::RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 5, 5), (Rgb{126, 126, 126}));
    EXPECT_EQ(PixelAt(frame, 25, 5), (Rgb{0, 0, 255}));
}

TEST_P(ScriptDrawingTest, APolygonIsClosedFromTheFirstPointToTheLast) {
    // Three points give three segments; the closing one is stored from the first point to the
    // last, (0, 0) to (10, 10), with the given colour at alpha 255.
    Run("DrawPoligon('(0,0)(10,0)(10,10)', 0x00FF00)");
    ASSERT_EQ(Engine().Lines.size(), 3u);
    const auto segment = [&](size_t i) {
        const TLine& line = Engine().Lines[i];
        return std::array<double, 4>{line.X1, line.Y1, line.X2, line.Y2};
    };
    EXPECT_EQ(segment(0), (std::array<double, 4>{0, 0, 10, 0}));
    EXPECT_EQ(segment(1), (std::array<double, 4>{10, 0, 10, 10}));
    EXPECT_EQ(segment(2), (std::array<double, 4>{0, 0, 10, 10}));
    EXPECT_EQ(Engine().Lines[0].Colour, 0x00FF00u);
    EXPECT_EQ(Engine().Lines[0].Alpha, 255);
    // Fewer than two points, or a list without its closing parenthesis, draws nothing.
    Run("DrawPoligon('(5,5)') DrawPoligon('(1,2)(3,4') DrawPoligon('')");
    EXPECT_EQ(Engine().Lines.size(), 3u);
}

TEST_P(ScriptDrawingTest, ATriangleIsTexturedOnlyWithTwentyArguments) {
    // A filled green triangle naming the picture with 19 arguments: untextured.
    Run("DrawTriangle(100, 0, 200, 0, 100, 100, 0x00FF00, 255, true, 0x00FF00, 255, 0x00FF00, 255, "
        "'pic.png', "
        "0, 0, 16, 0, 0)");
    EXPECT_EQ(Pixel(110, 10), (Rgb{0, 255, 0}));
    // With 20 the picture's red corner shows (texture × white).
    BeginFrame();
    // With 20 arguments the texel coordinates (2, 2), (6, 2), (2, 6) fall inside the red quarter,
    // and white vertex colours leave the texture red.
    Run("DrawTriangle(100, 0, 200, 0, 100, 100, 0xFFFFFF, 255, true, 0xFFFFFF, 255, 0xFFFFFF, 255, "
        "'pic.png', "
        "2, 2, 6, 2, 2, 6)");
    EXPECT_EQ(Pixel(110, 10), (Rgb{255, 0, 0}));
}

TEST_P(ScriptDrawingTest, TriangleAlphasTakeTheGroupAlpha) {
    // The group's alpha of 0.5 scales the triangle's 255, so white over black is about 128.
    Run("GroupBegin('g', 0, 0, 1, 1, 0.5) DrawTriangle(100, 0, 200, 0, 100, 100, 0xFFFFFF, 255, true)");
    EXPECT_NEAR(Pixel(110, 10).r, 128, 1);
}

TEST_P(ScriptDrawingTest, BadArgumentsDrawNothingAndNeverCrash) {
    // NaN, infinite and huge values in every key, and wrong types or counts of arguments, must
    // each return from the script without ending the test.
    Run("DrawPicture('src', 'pic.png', 'x', 0/0, 'y', 1/0, 'angle', 0/0, 'scalex', -1/0, 'color', 0/0, "
        "'colorpower', 1e300, 'outputmode', -1e300, 'transx', 0/0)");
    Run("DrawPicture('src', 'pic.png', 'rect', 0/0, 1/0, -1/0, 1e300, 'x', 1e300, 'y', -1e300, 'scaley', "
        "1e300)");
    Run("DrawPicture('src', 'pic.png', 'rect') DrawPicture('src') DrawPicture('x') DrawPicture('src', {}, "
        "'x', {})");
    Run("DrawPicture(nil, nil, nil) DrawPicture(1, 2, 3, 4, 5) DrawPicture('src', 'nothing.png')");
    Run("DrawLine(0/0, 0, 10, 10) DrawLine() DrawLine(1e300, -1e300, 1e300, 1e300, 255, 255, true)");
    Run("DrawTriangle() DrawTriangle(0/0, 0, 10, 0, 0, 10, 255, 255, true) "
        "DrawTriangle(1e300, 0, -1e300, 0, 0, 1e300, 255, 255, true, 255, 255, 255, 255, 'pic.png', "
        "1e300, 0/0, 0, 0, 0, 0, 1)");
    Run("DrawPoligon('(99999999999,1)(-99999999999,2)(3,4)') DrawPoligon({}) DrawPoligon()");
    // Reading the frame back is the last step that must get through after all these draws.
    Frame();
}

// Each test above runs once for every runtime in ScriptRuntimes, named by RuntimeTestName.
INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptDrawingTest, ::testing::ValuesIn(ScriptRuntimes), RuntimeTestName);

} // namespace
