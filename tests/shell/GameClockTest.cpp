/*
 * Checks the game clock under a 10 ms fixed step, where game time moves only when AdvanceFixedStep
 * is called. ReadGameTime gives game time as a signed 32-bit difference from GameStartTick. The
 * first read fixes EpochMillis, and every read sets ClockValue to that epoch value plus the game
 * time. EpochMillisOf gives a date's millisecond distance from 1970, cut to 32 bits.
 */
#include "shell/GameClock.h"

#include <gtest/gtest.h>

namespace {

class GameClock : public testing::Test {
protected:
    void SetUp() override {
        UseFixedStep(10);
        // Starting at the current tick makes each test's game time begin at 0.
        GameStartTick = GameTick();
        // Every test must begin with EpochMillis at 0, because the first read has to set it and a
        // later test checks that it is non-zero after a read.
        EpochMillis = 0;
        ClockValue = 0;
    }
};

TEST_F(GameClock, FixedStepMovesTheGameTimeOnlyAtTheEndOfAFrameTurn) {
    EXPECT_EQ(ReadGameTime(), 0);
    EXPECT_EQ(ReadGameTime(), 0);
    AdvanceFixedStep();
    AdvanceFixedStep();
    EXPECT_EQ(ReadGameTime(), 20);
}

TEST_F(GameClock, ClockValueIsTheFirstReadsEpochTimePlusTheGameTime) {
    ReadGameTime();
    ASSERT_NE(EpochMillis, 0);
    EXPECT_EQ(ClockValue, static_cast<uint32_t>(EpochMillis));
    AdvanceFixedStep();
    const int32_t epoch = EpochMillis;
    ReadGameTime();
    EXPECT_EQ(EpochMillis, epoch) << "computed once";
    EXPECT_EQ(ClockValue, static_cast<uint32_t>(epoch) + 10);
}

TEST_F(GameClock, MovingTheStartTickLeavesTimeOut) {
    for (int i = 0; i < 5; ++i)
        AdvanceFixedStep();
    // Five steps give 50 ms, and moving the start 30 ticks later leaves 50 − 30 = 20.
    GameStartTick += 30;
    EXPECT_EQ(ReadGameTime(), 20);
}

TEST_F(GameClock, TimeIsModuloTwoToThe32) {
    // A start 5 ticks ahead of now gives −5, because the difference is read as signed.
    GameStartTick = GameTick() + 5;
    EXPECT_EQ(ReadGameTime(), -5);
    // A start 2^31 ticks back wraps to the most negative 32-bit value instead of a large positive
    // one.
    GameStartTick = GameTick() - 0x80000000u;
    EXPECT_EQ(ReadGameTime(), INT32_MIN);
}

TEST(GameClockEpoch, MillisecondsSince1970AreCutToTheirLow32Bits) {
    struct Case {
        platform::DateTime when;
        int64_t millis;
    };
    // 86401005 is one day, one second and 5 ms. The larger distances exceed 2^32 ms, so only their
    // low 32 bits, read as signed, are expected.
    const Case cases[] = {
        {{1970, 1, 1, 4, 0, 0, 0, 0}, 0},
        {{1970, 1, 2, 5, 0, 0, 1, 5}, 86401005},
        {{2000, 3, 1, 3, 12, 30, 15, 250}, 951913815250},
        {{1969, 12, 31, 3, 0, 0, 0, 0}, 86400000}, // the distance is taken either way
        {{2026, 12, 13, 0, 0, 49, 13, 7}, 1797122953007},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EpochMillisOf(c.when), static_cast<int32_t>(static_cast<uint32_t>(c.millis)))
            << c.when.Year << "-" << c.when.Month << "-" << c.when.Day;
}

} // namespace
