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
