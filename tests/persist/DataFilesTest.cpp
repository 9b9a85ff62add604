/*
 * Tests persist::ReadDataFile, which returns a file's lines joined by CR LF, and
 * persist::CopyBonusContent, which copies a file from the program folder's data/BonusContent into
 * a Brimvale/<game> folder under the documents folder.
 */
#include "persist/DataFiles.h"

#include "PersistTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::string_literals;

class DataFilesTest : public PersistTestFolder {};

// LF, CR and CR LF all become CR LF and the final line end is dropped: "x\r\n\r\n" is the lines
// "x" and "", giving "x\r\n". A zero byte ends reading, and a missing file reads as empty.
TEST_F(DataFilesTest, ReadingJoinsLinesWithCrLfAndDropsTheLastLineEnd) {
    struct Case {
        std::string bytes, text;
    };
    for (const Case& c : {Case{"a\nb\n", "a\r\nb"}, Case{"\r\n", ""}, Case{"a\rb\r\nc", "a\r\nb\r\nc"},
                          Case{"x\r\n\r\n", "x\r\n"}, Case{"a\0b\nc"s, "a"}, Case{"", ""}}) {
        SCOPED_TRACE(c.bytes);
        Write("save.txt", c.bytes);
        EXPECT_EQ(persist::ReadDataFile(Path("save.txt")), c.text);
    }
    EXPECT_EQ(persist::ReadDataFile(Path("missing.txt")), "");
}

class BonusContentTest : public PersistTestFolder {
protected:
    // Builds a program folder holding data/BonusContent/Wallpaper.jpg and an empty documents
    // folder.
    void SetUp() override {
        PersistTestFolder::SetUp();
        std::filesystem::create_directories(root / "game" / "data" / "BonusContent");
        std::filesystem::create_directories(root / "docs");
        Write("game/data/BonusContent/Wallpaper.jpg", "picture");
    }
    std::string programFolder() const { return Path("game") + "/"; }
    std::string documents() const { return Path("docs"); }
};

TEST_F(BonusContentTest, CopiesIntoTheGamesFolderInDocumentsAndReplacesAnEarlierCopy) {
    persist::CopyBonusContent(programFolder(), documents(), "Wallpaper.jpg", "ZorvaneCindrelCE");
    EXPECT_EQ(Read("docs/Brimvale/ZorvaneCindrelCE/Wallpaper.jpg"), "picture");
    Write("game/data/BonusContent/Wallpaper.jpg", "new picture");
    // Named here in other letter case, the copy still overwrites the earlier Wallpaper.jpg with
    // the new contents.
    persist::CopyBonusContent(programFolder(), documents(), "wallpaper.JPG", "ZorvaneCindrelCE");
    EXPECT_EQ(Read("docs/Brimvale/ZorvaneCindrelCE/Wallpaper.jpg"), "new picture");
}

TEST_F(BonusContentTest, MissingSourceCreatesNoFolder) {
    persist::CopyBonusContent(programFolder(), documents(), "Missing.jpg", "Game");
    EXPECT_FALSE(std::filesystem::exists(root / "docs" / "Brimvale"));
}

// A file where the Brimvale folder belongs blocks the copy; the call does not throw and leaves
// that file untouched.
TEST_F(BonusContentTest, FailureIsIgnored) {
    Write("docs/Brimvale", "a file where the folder should be");
    EXPECT_NO_THROW(persist::CopyBonusContent(programFolder(), documents(), "Wallpaper.jpg", "Game"));
    EXPECT_EQ(Read("docs/Brimvale"), "a file where the folder should be");
}

} // namespace
