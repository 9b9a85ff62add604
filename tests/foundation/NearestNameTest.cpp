/*
 * Tests NearestName, which picks from a list the name within a small edit distance of the given
 * one, ignoring letter case, or gives nothing when no name is close enough.
 */
#include "foundation/NearestName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(NearestName, FindsTheCloseSpellingOnly) {
    const std::vector<std::string> names{"paddle.png", "ball.png", "brick_red.png", "gem.png", "a.png"};
    struct Case {
        const char* name;
        std::optional<std::string> nearest;
    } cases[] = {
        {"padle.png", "paddle.png"},  // a letter dropped
        {"Paddle.PNG", "paddle.png"}, // letter case aside
        {"blal.png", "ball.png"},     // neighbours swapped
        {"brick_rd.png", "brick_red.png"},
        {"brick_blue.png", std::nullopt}, // too far
        {"gum.png", "gem.png"},
        {"x.png", "a.png"},
        {"", std::nullopt},
        {"sprites", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestName(c.name, names), c.nearest) << c.name;
}

// "abc" refuses two edits while "abcde" accepts two, so the allowance grows with length. Two
// identical 300-character names still give no match, so names that long are not matched at all.
TEST(NearestName, ShortNamesAllowOneEditAndTheFirstOfEquallyCloseWins) {
    EXPECT_EQ(NearestName("abc", {"abd", "abe"}), "abd");
    EXPECT_EQ(NearestName("abc", {"xyc"}), std::nullopt);
    EXPECT_EQ(NearestName("abcde", {"xbcdy"}), "xbcdy");
    EXPECT_EQ(NearestName(std::string(300, 'a'), {std::string(300, 'a')}), std::nullopt);
}
