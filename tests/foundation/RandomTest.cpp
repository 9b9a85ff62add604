/*
 * Tests Random, a shared 32-bit linear congruential generator with multiplier 134775813 and
 * increment 1.
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>

TEST(Random, FollowsTheLinearCongruentialSequence) {
    Random::SetState(0);
    EXPECT_EQ(Random::Below(100), 0u); // state 1: 1 * 100 >> 32 is 0
    EXPECT_EQ(Random::State(), 1u);
    Random::Below(100);
    EXPECT_EQ(Random::State(), 134775814u);
    Random::SetState(0xFFFFFFFFu);
    // state becomes 0xFFFFFFFF * 134775813 + 1 modulo 2^32
    uint32_t expected = 0xFFFFFFFFu * 134775813u + 1u;
    // Below(n) takes the high 32 bits of state times n, so n = 2^31 gives the state shifted right
    // by one.
    EXPECT_EQ(Random::Below(1u << 31), expected >> 1);
}

TEST(Random, StaysBelowTheRange) {
    Random::SetState(12345);
    for (int i = 0; i < 10000; ++i) ASSERT_LT(Random::Below(245), 245u);
}
