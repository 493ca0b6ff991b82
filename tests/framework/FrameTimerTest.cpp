#include "FixedStep.h"
#include "FrameTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
