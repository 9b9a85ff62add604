/*
 * Keeps the game's millisecond clock. GameTick reads the platform tick or, after UseFixedStep, a
 * tick that moves only through AdvanceFixedStep. ReadGameTime measures from GameStartTick,
 * refreshes ClockValue, and computes the local time's epoch milliseconds once on first use.
 */
#include "shell/GameClock.h"

#include <optional>

#include "platform/system/Clock.h"

uint32_t GameStartTick = 0;
uint32_t LoadingStartTick = 0;
int32_t EpochMillis = 0;
uint32_t ClockValue = 0;

namespace {

struct TFixedStep {
    uint32_t Step;
    uint32_t Tick;
};
std::optional<TFixedStep> FixedStep;

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Shifts the count so that 1970-01-01 is day 0: year becomes 1969, era 4, day of era 135080,
    // and 584388 + 135080 - 719468 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

uint32_t GameTick() {
    return FixedStep ? FixedStep->Tick : platform::GetTickCount();
}

void UseFixedStep(uint32_t step) {
    FixedStep = TFixedStep{step, platform::GetTickCount()};
}

void AdvanceFixedStep() {
    if (FixedStep) FixedStep->Tick += FixedStep->Step;
}

int32_t EpochMillisOf(const platform::DateTime& when) {
    const int64_t dayMillis = ((when.Hour * 60LL + when.Minute) * 60 + when.Second) * 1000 + when.Millisecond;
    const int64_t millis = DaysFromCivil(when.Year, when.Month, when.Day) * 86400000 + dayMillis;
    // Takes the absolute value, keeps only the low 32 bits and reads them as signed.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(millis < 0 ? -millis : millis)));
}

int32_t ReadGameTime() {
    if (EpochMillis == 0) EpochMillis = EpochMillisOf(platform::LocalTime());
    ClockValue = GameTick() + static_cast<uint32_t>(EpochMillis) - GameStartTick;
    // Unsigned subtraction stays right even when the tick wraps past 2^32.
    return static_cast<int32_t>(GameTick() - GameStartTick);
}
