/*
 * Checks IsForwardedKeyCode over every code from 0 to 255: it must be true for exactly the eleven
 * listed codes and false for all others.
 */
#include "shell/App.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

TEST(ForwardedKeys, AreTheEditingAndMovingKeys) {
    const int32_t forwarded[] = {8, 13, 27, 35, 36, 37, 38, 39, 40, 45, 46};
    int count = 0;
    for (int32_t code = 0; code < 256; ++code) {
        bool expected = std::find(std::begin(forwarded), std::end(forwarded), code) != std::end(forwarded);
        EXPECT_EQ(IsForwardedKeyCode(code), expected) << code;
        count += IsForwardedKeyCode(code);
    }
    // The total is counted across all 256 codes as well, so an extra true code anywhere fails here
    // as well as in the loop.
    EXPECT_EQ(count, 11);
}

} // namespace
