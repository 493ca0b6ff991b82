/*
 * Drives a ProgramClock by hand, calling step() for each fixed update and nextFrame() for each
 * drawn frame, and checks the time, delta and index that come back. Time moves only with steps,
 * while delta is the time gained since the frame before. Pausing holds both time and frame index,
 * and a restart sets both back to zero.
 */
#include "base/ProgramClock.h"

#include <gtest/gtest.h>

using tovrel::ProgramClock;
using tovrel::updateStep;

namespace {

TEST(ProgramClock, TimeIsStepsTimesTheStepAndFramesCountFromZero)
{
    ProgramClock clock;
    ProgramClock::Frame first = clock.nextFrame();
    EXPECT_EQ(first.time, 0.0f);
    EXPECT_EQ(first.delta, 0.0f);
    EXPECT_EQ(first.index, 0);

    for (int i = 0; i < 3; ++i)
        clock.step();
    const ProgramClock::Frame second = clock.nextFrame();
    EXPECT_EQ(second.time, static_cast<float>(3.0 * updateStep));
    // The frame before was at time 0, so the whole time so far is its delta.
    EXPECT_EQ(second.delta, second.time);
    EXPECT_EQ(second.index, 1);

    // A frame with no step between: same time, no delta.
    const ProgramClock::Frame third = clock.nextFrame();
    EXPECT_EQ(third.time, second.time);
    EXPECT_EQ(third.delta, 0.0f);
    EXPECT_EQ(third.index, 2);
}

TEST(ProgramClock, LongRunsKeepTheStepExact)
{
    ProgramClock clock;
    // 36000 steps are to come to 600 seconds within four float roundings, about 0.00024, which
    // leaves no room for an error that grows with each step.
    for (int i = 0; i < 60 * 60 * 10; ++i)
        clock.step();
    EXPECT_FLOAT_EQ(clock.time(), 600.0f);
}

TEST(ProgramClock, PauseStopsTimeAndFramesAndResumes)
{
    ProgramClock clock;
    clock.step();
    clock.nextFrame();
    clock.togglePause();
    EXPECT_TRUE(clock.paused());
    const float pausedAt = clock.time();
    for (int i = 0; i < 5; ++i) {
        clock.step();
        const ProgramClock::Frame frame = clock.nextFrame();
        EXPECT_EQ(frame.time, pausedAt);
        EXPECT_EQ(frame.delta, 0.0f);
        // Frame 0 came before the pause, so 1 is the next index; paused frames show it without
        // using it up, and the first frame after the pause still gets 1.
        EXPECT_EQ(frame.index, 1);
    }
    clock.togglePause();
    clock.step();
    const ProgramClock::Frame resumed = clock.nextFrame();
    EXPECT_EQ(resumed.time, static_cast<float>(2.0 * updateStep));
    EXPECT_EQ(resumed.index, 1);
}

TEST(ProgramClock, RestartStartsFromZeroAgain)
{
    ProgramClock clock;
    for (int i = 0; i < 10; ++i) {
        clock.step();
        clock.nextFrame();
    }
    clock.restart();
    const ProgramClock::Frame frame = clock.nextFrame();
    EXPECT_EQ(frame.time, 0.0f);
    EXPECT_EQ(frame.delta, 0.0f);
    EXPECT_EQ(frame.index, 0);
}

} // namespace
