#include "project/SlicePacing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tovrel::SlicePacing;

constexpr int sliceRows = 32;
constexpr double maxCredit = 0.1;

// A pacing past its program's first slice, which the driver's compile made dear.
SlicePacing compiledPacing()
{
    SlicePacing pacing(sliceRows, maxCredit);
    pacing.drawn(pacing.rowsNow(0.0), 5.0);
    return pacing;
}

TEST(SlicePacing, FirstSliceOfAProgramIsDrawnAtOnceAndNeitherPaidForNorMeasured)
{
    SlicePacing pacing(sliceRows, maxCredit);
    ASSERT_EQ(pacing.rowsNow(0.0), sliceRows);
    pacing.drawn(sliceRows, 5.0);
    // Nothing measured yet: the next slice is drawn at once too, and tells what slices cost.
    ASSERT_EQ(pacing.rowsNow(0.0), sliceRows);
    pacing.drawn(sliceRows, 0.01);
    // That one is paid for: the next waits until 0.01 s is saved beyond it.
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_EQ(pacing.rowsNow(0.004), 0) << "frame " << frame;
    EXPECT_EQ(pacing.rowsNow(0.004), sliceRows);
    pacing.drawn(sliceRows, 0.01);
    // A new program compiles again: its first slice comes at once, whatever is saved.
    pacing.newProgram();
    EXPECT_EQ(pacing.rowsNow(0.0), sliceRows);
}

struct Work {
    double secondsPerSlice;
    double sharePerFrame;
};

class SlicePacingSpending : public ::testing::TestWithParam<Work> {};

// Frames give their share and draw what the pacing asks; over 20,000 frames what is spent is what
// was given, within what may be saved up or owed, also for slices dearer than that limit.
TEST_P(SlicePacingSpending, SpendsTheShareGivenOnAverage)
{
    const Work work = GetParam();
    SlicePacing pacing = compiledPacing();
    double given = 0.0;
    double spent = 0.0;
    int slices = 0;
    for (int frame = 0; frame < 20000; ++frame) {
        given += work.sharePerFrame;
        const int rows = pacing.rowsNow(work.sharePerFrame);
        if (rows == 0)
            continue;
        const double cost = work.secondsPerSlice * rows / sliceRows;
        pacing.drawn(rows, cost);
        spent += cost;
        slices += rows / sliceRows;
    }
    const double slack = std::max(maxCredit, work.secondsPerSlice) + 2.0 * work.secondsPerSlice;
    EXPECT_NEAR(spent, given, slack) << slices << " slices";
    EXPECT_GE(slices, static_cast<int>(given / work.secondsPerSlice) - 3);
}

INSTANTIATE_TEST_SUITE_P(Costs, SlicePacingSpending,
                         ::testing::Values(Work{0.0005, 0.0002},  // a plain sine: a slice every few frames
                                           Work{0.002, 0.0005},
                                           Work{0.0001, 0.001},   // cheap slices: several in a frame
                                           Work{0.3, 0.0005},     // dearer than the saving's limit
                                           Work{1.5, 0.004}));

TEST(SlicePacing, TimeLeftOverBeforeAnIdleSpellBringsNoBurstAfterIt)
{
    SlicePacing pacing = compiledPacing();
    ASSERT_EQ(pacing.rowsNow(0.0), sliceRows);
    pacing.drawn(sliceRows, 0.01);
    // A long frame's share pays for many slices, but only a row was left to draw.
    ASSERT_GE(pacing.rowsNow(0.2), 9 * sliceRows);
    pacing.drawn(1, 0.0003);
    pacing.idle();
    EXPECT_EQ(pacing.rowsNow(0.0), sliceRows);
}

} // namespace
