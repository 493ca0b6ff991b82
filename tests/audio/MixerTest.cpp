/*
 * Checks how a mixer sums its sources into 16-bit stereo, how it counts the frames they missed,
 * and how many sound frames a span of pictures takes. Sources of constant value with a known start
 * and gap are added to a mixer, and a helper asks it for frames from a given position, so each
 * expected sample can be worked out by hand. Sources stay in the mixer between checks, so the
 * steps within a test depend on their order.
 */
#include "audio/MixToFile.h"
#include "audio/Mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tovrel;

namespace {

// A source of one value on both channels from `start` on, that misses the frames from `gap` on.
class Level : public SampleSource {
public:
    Level(float value, std::int64_t start, std::int64_t gap) : value(value), start(start), gap(gap) {}
    // Adds to what is already in the buffer instead of overwriting it, so that several sources
    // sum. Positions are absolute: a frame before the start is left alone and not counted as
    // missed, one from the gap on is.
    int mixInto(std::int64_t first, int count, float* frames) override
    {
        int missed = 0;
        for (int i = 0; i < count; ++i) {
            if (first + i >= gap) {
                ++missed;
            } else if (first + i >= start) {
                frames[2 * i] += value;
                frames[2 * i + 1] += value;
            }
        }
        return missed;
    }

private:
    float value;
    std::int64_t start;
    std::int64_t gap;
};

std::vector<std::int16_t> mixed(Mixer& mixer, std::int64_t first, int count)
{
    // Filled with 99 so that a frame the mixer leaves unwritten can't pass for silence.
    std::vector<std::int16_t> frames(static_cast<std::size_t>(count) * 2, 99);
    mixer.mix(first, count, frames.data());
    return frames;
}

} // namespace

TEST(Mixer, SumsSourcesIntoSixteenBitsHeldAtTheEnds)
{
    Mixer mixer;
    EXPECT_EQ(mixed(mixer, 0, 2), std::vector<std::int16_t>(4, 0)) << "no source is silence";

    // A 16-bit value goes through as it came; sums beyond full scale stay at the ends.
    auto a = std::make_shared<Level>(-12345.0f / 32768.0f, 1, 1000);
    mixer.add(a);
    EXPECT_EQ(mixed(mixer, 0, 2), (std::vector<std::int16_t>{0, 0, -12345, -12345}));
    auto b = std::make_shared<Level>(-0.9f, 0, 1000);
    mixer.add(b);
    // -0.377 - 0.9 = -1.277, below full scale.
    EXPECT_EQ(mixed(mixer, 1, 1), (std::vector<std::int16_t>{-32768, -32768}));
    mixer.remove(a);
    auto c = std::make_shared<Level>(0.9f, 0, 1000);
    mixer.add(c);
    mixer.add(std::make_shared<Level>(0.9f, 0, 1000));
    // 0.9 x 32768 = 29491.2, which becomes 29491.
    EXPECT_EQ(mixed(mixer, 5, 1), (std::vector<std::int16_t>{29491, 29491})) << "-0.9 + 0.9 + 0.9";
    mixer.remove(b);
    EXPECT_EQ(mixed(mixer, 5, 1), (std::vector<std::int16_t>{32767, 32767}));
}

TEST(Mixer, CountsTheFramesThatASourceMissed)
{
    Mixer mixer;
    mixer.add(std::make_shared<Level>(0.5f, 0, 10));
    mixer.add(std::make_shared<Level>(0.25f, 0, 12));
    // Frames 8 to 13: two have both sources (0.75 x 32768 = 24576), two only the second (8192),
    // two neither.
    EXPECT_EQ(mixed(mixer, 8, 6),
              (std::vector<std::int16_t>{24576, 24576, 24576, 24576, 8192, 8192, 8192, 8192, 0, 0, 0, 0}));
    // Frames that both sources missed count once.
    EXPECT_EQ(mixer.takeMissed(), 4);
    // Taking the count also clears it.
    EXPECT_EQ(mixer.takeMissed(), 0);
}

TEST(SoundFrames, AreTheRenderedSpanRounded)
{
    // The span is frames x seconds x 44100 / rate frames: 7 x 1001 x 44100 / 30000 = 10300.29. The
    // last case needs more than 32 bits.
    struct Case {
        int frames;
        FrameRate rate;
        std::int64_t samples;
    } cases[] = {
        {1, {60, 1}, 735},
        {600, {60, 1}, 441000},
        {7, {30000, 1001}, 10300}, // 10300.29
        {1, {30000, 1001}, 1471},  // 1471.47
        {3, {30000, 1001}, 4414},  // 4414.41
        {1, {1000, 1}, 44},        // 44.1
        {1, {88, 1}, 501},         // 501.136
        {1, {200, 1}, 221},        // 220.5, half up
        {10800, {60, 1}, 7938000},
        {10000000, {1, 1}, 441000000000ll},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundFramesOf(c.frames, c.rate), c.samples) << c.frames << " frames at " << c.rate.frames << "/"
                                                               << c.rate.seconds;
}
