#include "base/FixedStep.h"
#include "FrameTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using tovrel::FrameTimeAverage;

TEST(FrameTimeAverage, FirstMeasurementIsTheMean)
{
    FrameTimeAverage average;
    EXPECT_EQ(average.add(0.000004f), 0.000004f);
    EXPECT_EQ(average.count(), 1);
}

TEST(FrameTimeAverage, OutlierIsDroppedAndThePreviousMeanComesBackExactly)
{
    FrameTimeAverage average;
    for (int i = 0; i < 30; ++i)
        average.add(1.0f / 60.0f);
    const float before = average.mean();
    EXPECT_EQ(average.add(1.5f), before);
    EXPECT_EQ(average.count(), 30);
    // 0.9 s lies within one second of the mean and is taken.
    EXPECT_NE(average.add(0.9f), before);
    EXPECT_EQ(average.count(), 31);
}

TEST(FrameTimeAverage, HistorySlidesAfterFifty)
{
    FrameTimeAverage average;
    average.add(0.5f);
    for (int i = 0; i < 49; ++i)
        average.add(0.25f);
    EXPECT_EQ(average.count(), 50);
    EXPECT_NE(average.mean(), 0.25f);
    // The 51st measurement pushes the oldest (0.5) out.
    EXPECT_EQ(average.add(0.25f), 0.25f);
    EXPECT_EQ(average.count(), 50);
}

TEST(FrameTimeAverage, NotANumberIsDropped)
{
    FrameTimeAverage average;
    average.add(0.02f);
    EXPECT_EQ(average.add(std::numeric_limits<float>::quiet_NaN()), 0.02f);
    EXPECT_EQ(average.count(), 1);
}

// After a steady history of ten equal measurements, exact in float, the mean is exactly that
// value, so that a measurement can lie exactly one second from it; then come the measurements of
// the case, one after another.
struct OutlierCase {
    const char* name;
    float steady;
    std::vector<float> measurements;
    int count;  // entries in the history afterwards
    float mean;
};

class FrameTimeOutliers : public ::testing::TestWithParam<OutlierCase> {};

TEST_P(FrameTimeOutliers, AreDroppedAloneAndSetANewPaceThreeInARow)
{
    const OutlierCase& c = GetParam();
    FrameTimeAverage average;
    for (int i = 0; i < 10; ++i)
        average.add(c.steady);
    ASSERT_EQ(average.mean(), c.steady);
    for (float measurement : c.measurements)
        average.add(measurement);
    EXPECT_EQ(average.count(), c.count);
    EXPECT_FLOAT_EQ(average.mean(), c.mean);
}

const float justBelow = std::nextafter(1.25f, 0.0f); // 1 s from 0.25 less one step of a float
const float justAbove = std::nextafter(0.5f, 1.0f);  // 1 s from 1.5 less one step of a float
const float notANumber = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    FrameTimeAverage, FrameTimeOutliers,
    ::testing::Values(
        // The limit itself, on both sides of the mean.
        OutlierCase{"OneSecondAboveIsDropped", 0.25f, {1.25f}, 10, 0.25f},
        OutlierCase{"JustUnderOneSecondAboveIsTaken", 0.25f, {justBelow}, 11, (2.5f + justBelow) / 11.0f},
        OutlierCase{"OneSecondBelowIsDropped", 1.5f, {0.5f}, 10, 1.5f},
        OutlierCase{"JustUnderOneSecondBelowIsTaken", 1.5f, {justAbove}, 11, (15.0f + justAbove) / 11.0f},
        // A pause, or two, between ordinary frames changes nothing; the run starts anew after them.
        OutlierCase{"TwoInARowThenAnOrdinaryOne", 0.25f, {1.5f, 1.5f, 0.25f, 1.5f, 1.5f}, 11, 0.25f},
        OutlierCase{"NotANumberEndsTheRun", 0.25f, {1.5f, notANumber, 1.5f, 1.5f}, 10, 0.25f},
        // Three in a row are the history, alone; what follows is measured against them.
        OutlierCase{"ThreeInARowAreTheNewHistory", 0.25f, {1.5f, 1.25f, 1.75f}, 3, 1.5f},
        OutlierCase{"AfterTheNewPaceTheOldHistoryIsGone", 0.25f, {1.5f, 1.25f, 1.75f, 0.75f}, 4, 1.3125f},
        OutlierCase{"ShortFramesAfterLongOnesSetTheirPace", 1.5f, {0.25f, 0.25f, 0.25f}, 3, 0.25f},
        OutlierCase{"FarApartOutliersSetAPaceOfTheirOwn", 0.25f, {1.5f, 5.0f, 2.5f, 9.0f}, 3, 3.0f}),
    [](const ::testing::TestParamInfo<OutlierCase>& info) { return info.param.name; });

TEST(FrameTimer, FirstCallMeasuresOnlyItsOwnCounterReads)
{
    const float first = tovrel::frameTime();
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 0.001f);
}

TEST(FrameTimer, CountsBecomeSecondsAtTheCounterRate)
{
    const float secondsPerCount = 1.0f / 10000000.0f;
    EXPECT_FLOAT_EQ(tovrel::countsToSeconds(166667, secondsPerCount), 0.0166667f);
    EXPECT_EQ(tovrel::countsToSeconds(0, secondsPerCount), 0.0f);
}

// The fixed-step accumulator, in the 32-bit arithmetic the main loop uses.

int stepsRun(float accumulated)
{
    int steps = 0;
    while (tovrel::takeUpdateStep(accumulated))
        ++steps;
    return steps;
}

TEST(FixedStep, StepsAreOneSixtiethAndTheCapFour)
{
    EXPECT_EQ(tovrel::updateStep, 0.016666668f);
    EXPECT_EQ(tovrel::maxAccumulatedTime, 0.06666667f);
}

TEST(FixedStep, AccumulatorAtTheCapRunsExactlyFourSteps)
{
    EXPECT_EQ(stepsRun(tovrel::maxAccumulatedTime), 4);
    EXPECT_EQ(tovrel::accumulateFrameTime(0.05f, 1.0f), tovrel::maxAccumulatedTime);
    EXPECT_EQ(stepsRun(tovrel::accumulateFrameTime(0.0f, 10.0f)), 4);
}

TEST(FixedStep, ExactlyOneStepRunsNone)
{
    EXPECT_EQ(stepsRun(tovrel::updateStep), 0);
    EXPECT_EQ(stepsRun(0.0f), 0);
}

struct PaceCase {
    const char* name;
    float frameTime;
    int stepsInSixtyPasses; // once the first passes have settled the remainder
    int mostStepsInOnePass;
};

class FixedStepPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FixedStepPace, RunsTheStepsThatTheFrameRateGives)
{
    const PaceCase& pace = GetParam();
    float accumulated = 0.0f;
    int total = 0;
    int most = 0;
    for (int pass = 0; pass < 64; ++pass) {
        accumulated = tovrel::accumulateFrameTime(accumulated, pace.frameTime);
        int steps = 0;
        while (tovrel::takeUpdateStep(accumulated))
            ++steps;
        if (pass >= 4) {
            total += steps;
            most = steps > most ? steps : most;
        }
    }
    EXPECT_EQ(total, pace.stepsInSixtyPasses);
    EXPECT_EQ(most, pace.mostStepsInOnePass);
}

INSTANTIATE_TEST_SUITE_P(FixedStep, FixedStepPace,
                         ::testing::Values(PaceCase{"SixtyPerSecond", tovrel::updateStep, 60, 1},
                                           PaceCase{"HundredTwentyPerSecond", tovrel::updateStep / 2, 30, 1},
                                           PaceCase{"ThirtyPerSecond", tovrel::updateStep * 2, 120, 2},
                                           PaceCase{"TenPerSecondIsCapped", 0.1f, 240, 4}),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return info.param.name; });
