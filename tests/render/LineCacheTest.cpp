/*
 * Tests of TLineCache: Add returns the slot a line takes, Find returns the slot of a line equal in
 * every field or -1, and a full cache of Capacity slots gives the least recently drawn slot to the
 * next Add. Lines with a NaN corner never match, so they keep taking slots without ever being
 * found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/LineCache.h"

namespace {

// A filled 5 × 10 rectangle whose left side is at x, opaque, in red unless another colour is
// given.
TLine Rectangle(double x, uint32_t colour = 0xFF0000) {
    return {x, 10, x + 5, 20, 255, colour, {}, true};
}

TEST(LineCacheTest, FindsALineByAllItsParameters) {
    // Filled, Colour, Alpha and Y2 each take part in the match: a change of one colour unit or of
    // 0.000001 in a corner already misses.
    TLineCache cache;
    const int32_t added = cache.Add(Rectangle(1));
    EXPECT_EQ(cache.Find(Rectangle(1)), added);
    TLine other = Rectangle(1);
    other.Filled = false;
    EXPECT_EQ(cache.Find(other), -1);
    EXPECT_EQ(cache.Find(Rectangle(1, 0xFF0001)), -1);
    other = Rectangle(1);
    other.Alpha = 254;
    EXPECT_EQ(cache.Find(other), -1);
    other = Rectangle(1);
    other.Y2 = 20.000001;
    EXPECT_EQ(cache.Find(other), -1);
    // Zero and minus zero are the same number.
    cache.Add(Rectangle(0));
    // The corners compare as numbers, so the line added at 0 is found by one at -0.0.
    EXPECT_GE(cache.Find(Rectangle(-0.0)), 0);
}

TEST(LineCacheTest, TheLeastRecentlyDrawnLineGivesItsPlace) {
    TLineCache cache;
    // An empty cache fills its slots in order, returning 0 to Capacity - 1.
    for (size_t i = 0; i < TLineCache::Capacity; ++i)
        EXPECT_EQ(cache.Add(Rectangle(double(i))), int32_t(i));
    // Drawing the first line again makes the second the least recently drawn.
    EXPECT_EQ(cache.Find(Rectangle(0)), 0);
    EXPECT_EQ(cache.Add(Rectangle(-1)), 1);
    EXPECT_EQ(cache.size(), TLineCache::Capacity);
    EXPECT_EQ(cache.Find(Rectangle(1)), -1);
    EXPECT_EQ(cache.Find(Rectangle(0)), 0);
    EXPECT_EQ(cache.Find(Rectangle(-1)), 1);
    EXPECT_EQ(cache[1].X1, -1);
    // Then the third, and so on around.
    EXPECT_EQ(cache.Add(Rectangle(-2)), 2);
    EXPECT_EQ(cache.Find(Rectangle(2)), -1);
    EXPECT_EQ(cache.Find(Rectangle(3)), 3);
}

TEST(LineCacheTest, LinesWithCornersThatAreNotNumbersAreNeverFoundAndStayBounded) {
    TLineCache cache;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN never equals itself, so each of the 2 × Capacity adds misses and the cache stays at
    // Capacity by replacement.
    for (size_t i = 0; i < TLineCache::Capacity * 2; ++i)
        cache.Add(Rectangle(nan));
    EXPECT_EQ(cache.size(), TLineCache::Capacity);
    EXPECT_EQ(cache.Find(Rectangle(nan)), -1);
    // Numbers taking their places are found.
    for (size_t i = 0; i < TLineCache::Capacity; ++i)
        cache.Add(Rectangle(double(i)));
    for (size_t i = 0; i < TLineCache::Capacity; ++i)
        ASSERT_GE(cache.Find(Rectangle(double(i))), 0) << i;
    // After clear the cache is empty and no earlier line is found.
    cache.clear();
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(cache.Find(Rectangle(0)), -1);
}

} // namespace
