/*
 * Checks the two smoothing stages on plain numbers, without a window or device. Each report passes
 * through a weighted filter over recent reports and then an average with the filter's previous
 * result; both stages leave their output in filteredX and filteredY, so the filter must run first.
 * Most expectations allow 1e-5 for rounding, while the weight sum and the settled motion are
 * compared exactly.
 */
#include "input/Mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tovrel::MotionSmoothing;

namespace {

// One raw report as the mouse smooths it: the weighted filter, then the two-sample average of
// the filter's result.
void smoothReport(MotionSmoothing& smoothing, float x, float y)
{
    smoothing.filterMotion(x, y);
    smoothing.averageMotion(smoothing.filteredX, smoothing.filteredY);
}

} // namespace

TEST(MotionSmoothing, WeightsSumInSinglePrecision)
{
    // 1 + 0.2 + 0.04 + ... + 0.2^9, each weight and partial sum a float: 1.2499998, not 1.25.
    MotionSmoothing smoothing;
    smoothing.filterMotion(1.0f, -1.0f);
    EXPECT_EQ(smoothing.filteredX, 1.0f / 1.2499998f);
    EXPECT_EQ(smoothing.filteredY, -1.0f / 1.2499998f);
}

TEST(MotionSmoothing, FirstReportIsFilteredAgainstZerosThenHalvedByTheAverage)
{
    MotionSmoothing smoothing;
    smoothing.filterMotion(10.0f, -4.0f);
    // The newest report has weight 1 and the empty history adds nothing: 10 / 1.25 = 8, and -4 /
    // 1.25 = -3.2.
    EXPECT_NEAR(smoothing.filteredX, 8.0f, 1e-5f);
    EXPECT_NEAR(smoothing.filteredY, -3.2f, 1e-5f);
    smoothing.averageMotion(smoothing.filteredX, smoothing.filteredY);
    EXPECT_NEAR(smoothing.filteredX, 4.0f, 1e-5f);
    EXPECT_NEAR(smoothing.filteredY, -1.6f, 1e-5f);
}

struct ReportSequence {
    const char* name;
    std::vector<float> reportsX; // each report is (x, 0)
    // One entry for each report, as the loop indexes both vectors together.
    std::vector<float> expectedX;
};

class MotionSmoothingSequence : public ::testing::TestWithParam<ReportSequence> {};

TEST_P(MotionSmoothingSequence, GivesTheExpectedMotionAfterEachReport)
{
    const ReportSequence& sequence = GetParam();
    MotionSmoothing smoothing;
    for (std::size_t i = 0; i < sequence.reportsX.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "report " << i + 1);
        smoothReport(smoothing, sequence.reportsX[i], 0.0f);
        EXPECT_NEAR(smoothing.filteredX, sequence.expectedX[i], 1e-5f);
        EXPECT_EQ(smoothing.filteredY, 0.0f);
    }
}

// The second constant report filters to (10 + 2) / 1.25 = 9.6, and averaging with the earlier 8
// gives 8.8. If the second is 0 instead, the filter gives 2 / 1.25 = 1.6 and the average 4.8.
INSTANTIATE_TEST_SUITE_P(
    Tables, MotionSmoothingSequence,
    ::testing::Values(
        ReportSequence{"ConstantMotion", {10, 10, 10, 10, 10}, {4.0f, 8.8f, 9.76f, 9.952f, 9.9904f}},
        ReportSequence{"OneReportThenStill", {10, 0, 0, 0, 0}, {4.0f, 4.8f, 0.96f, 0.192f, 0.0384f}}),
    [](const ::testing::TestParamInfo<ReportSequence>& info) { return std::string(info.param.name); });

TEST(MotionSmoothing, ConstantMotionIsExactFromTheEleventhReportOn)
{
    MotionSmoothing smoothing;
    for (int report = 1; report <= 10; ++report)
        smoothReport(smoothing, 10.0f, 0.0f);
    // The tenth report fills the filter's ten weights, but the average still includes the ninth
    // result, which lacked the smallest one.
    EXPECT_NE(smoothing.filteredX, 10.0f);
    for (int report = 11; report <= 20; ++report) {
        smoothReport(smoothing, 10.0f, 0.0f);
        EXPECT_EQ(smoothing.filteredX, 10.0f) << "report " << report;
    }
}

TEST(MotionSmoothing, ResetForgetsEverySample)
{
    MotionSmoothing smoothing;
    smoothReport(smoothing, 10.0f, -4.0f);
    smoothReport(smoothing, -7.0f, 3.0f);
    smoothing.reset();
    // Repeats the first report: history left in either stage would move the result away from 4 and
    // -1.6.
    smoothReport(smoothing, 10.0f, -4.0f);
    EXPECT_NEAR(smoothing.filteredX, 4.0f, 1e-5f);
    EXPECT_NEAR(smoothing.filteredY, -1.6f, 1e-5f);
}
