/*
 * Tests of TPictureList lookup and of DublicateSurface, which appends alias records that point at
 * their picture through Link and copy its size.
 */
#include <gtest/gtest.h>

#include "../scripting/ScriptTestSupport.h"
#include "render/TextureLoading.h"

namespace {

tTexSurface Record(const std::string& name, int32_t width) {
    tTexSurface record;
    record.Name = name;
    record.Texture = "atlas";
    record.Width = width;
    return record;
}

TEST(PictureListTest, TheFirstRecordOfANameIsFound) {
    // The duplicate "a.png" resolves to its first record, index 0; an empty name misses until a
    // record with an empty name exists, and no record has a Link set, so HasAliases is false.
    TPictureList pictures{Record("a.png", 1), Record("b.png", 2), Record("a.png", 3)};
    EXPECT_EQ(pictures.Find("a.png"), 0);
    EXPECT_EQ(pictures.Find("b.png"), 1);
    EXPECT_EQ(pictures.Find("c.png"), -1);
    EXPECT_EQ(pictures.Find(""), -1);
    EXPECT_FALSE(pictures.HasAliases());
    pictures.push_back(Record("", 4));
    EXPECT_EQ(pictures.Find(""), 3);
}

TEST(PictureListTest, AliasesMadeInBulkEachStandForTheirPicture) {
    TestLogFolder();
    TPictureList pictures{Record("pic.png", 16), Record("other.png", 8)};
    // Each alias is appended after the two pictures, so alias i sits at index i + 2; odd i link to
    // pic.png (index 0, width 16), even i to other.png (index 1, width 8).
    for (int i = 0; i < 20000; ++i)
        DublicateSurface(pictures, "alias" + std::to_string(i), i % 2 ? "pic.png" : "other.png");
    // Taken names change nothing, and an alias of an alias links to the alias.
    DublicateSurface(pictures, "alias7", "other.png");
    // Both names are taken, so these two calls add nothing; "second" is new and lands at index
    // 20002 linking to alias7's index, which gives 2 + 20000 + 1 records.
    DublicateSurface(pictures, "pic.png", "other.png");
    DublicateSurface(pictures, "second", "alias7");
    ASSERT_EQ(pictures.size(), 20003u);
    EXPECT_TRUE(pictures.HasAliases());
    for (int i = 0; i < 20000; ++i) {
        const int32_t found = pictures.Find("alias" + std::to_string(i));
        ASSERT_EQ(found, i + 2);
        ASSERT_EQ(pictures[size_t(found)].Link, i % 2 ? 0 : 1);
        ASSERT_EQ(pictures[size_t(found)].Width, i % 2 ? 16 : 8);
    }
    EXPECT_EQ(pictures[20002].Link, pictures.Find("alias7"));
}

} // namespace
