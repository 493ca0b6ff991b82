// The conversion of rates: exact times in integers, the same frames whatever the blocks, and the
// length at the new rate.

#include "audio/LinearResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tovrel;

namespace {

// A ramp of `frames` stereo frames: left 100 x i, right -100 x i.
std::vector<std::int16_t> ramp(int frames)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<std::int16_t>(100 * i));
        samples.push_back(static_cast<std::int16_t>(-100 * i));
    }
    return samples;
}

std::vector<std::int16_t> convert(int from, int to, const std::vector<std::int16_t>& source, int block)
{
    LinearResampler resampler(from, to);
    std::vector<std::int16_t> out;
    const int frames = static_cast<int>(source.size() / 2);
    for (int at = 0; at < frames; at += block)
        resampler.push(source.data() + 2 * at, std::min(block, frames - at), out);
    resampler.finish(out);
    return out;
}

TEST(LinearResampler, TheSameRatePassesEverySampleThrough)
{
    const std::vector<std::int16_t> source = ramp(100);
    EXPECT_EQ(convert(44100, 44100, source, 7), source);
}

TEST(LinearResampler, DoublingTheRateAddsTheMidpoints)
{
    const std::vector<std::int16_t> out = convert(22050, 44100, ramp(100), 13);
    ASSERT_EQ(out.size(), 2u * 200);
    for (int m = 0; m < 199; ++m) {
        EXPECT_EQ(out[2 * static_cast<std::size_t>(m)], 50 * m) << m;
        EXPECT_EQ(out[2 * static_cast<std::size_t>(m) + 1], -50 * m) << m;
    }
    EXPECT_EQ(out[2 * 199], 9900); // past the last frame, held
}

TEST(LinearResampler, ThreeHourRatiosStayExactAndBlocksDoNotMatter)
{
    // 48 kHz to 44.1 kHz: output frame m at source time m x 48000 / 44100.
    const std::vector<std::int16_t> source = ramp(300);
    const std::vector<std::int16_t> one = convert(48000, 44100, source, 300);
    EXPECT_EQ(convert(48000, 44100, source, 1), one);
    EXPECT_EQ(one.size(), 2u * ((300 * 44100 + 47999) / 48000));
    for (std::size_t m = 0; m < one.size() / 2; ++m) {
        const double time = static_cast<double>(m) * 48000 / 44100;
        EXPECT_NEAR(one[2 * m], std::min(100 * time, 29900.0), 0.5) << m;
    }
    // 8 kHz to 44.1 kHz.
    const std::vector<std::int16_t> low = convert(8000, 44100, ramp(80), 9);
    EXPECT_EQ(low.size(), 2u * (80 * 44100 / 8000));
    EXPECT_EQ(low[2 * 220], 3991); // source time 220 x 8000 / 44100 = 39.909
}

// From more than twice the rate the next output frame can lie past a block's end: frames are
// still found where they are, whatever the blocks.
TEST(LinearResampler, DownFromMoreThanTwiceTheRate)
{
    std::vector<std::int16_t> source;
    for (int i = 0; i < 3000; ++i) {
        source.push_back(static_cast<std::int16_t>(10 * i));
        source.push_back(static_cast<std::int16_t>(-10 * i));
    }
    for (int from : {96000, 192000}) {
        const std::vector<std::int16_t> one = convert(from, 44100, source, 3000);
        EXPECT_EQ(one.size(), 2u * ((3000 * 44100 + from - 1) / from)) << from;
        for (int block : {1, 7, 4096})
            EXPECT_EQ(convert(from, 44100, source, block), one) << from << " in blocks of " << block;
        for (std::size_t m = 0; m < one.size() / 2; ++m) {
            const double time = static_cast<double>(m) * from / 44100;
            EXPECT_NEAR(one[2 * m], std::min(10 * time, 29990.0), 0.5) << from << ", frame " << m;
        }
    }
}

} // namespace
