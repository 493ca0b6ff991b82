#include "audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace tovrel;

namespace {

// The source: a ramp, frame n being left n x 8 and right -(n x 8), from frame 0 on.
struct Ramp {
    std::int64_t next = 0;
    void operator()(std::int16_t* frames, int count)
    {
        for (int i = 0; i < count; ++i, ++next) {
            frames[2 * i] = static_cast<std::int16_t>(next * 8);
            frames[2 * i + 1] = static_cast<std::int16_t>(-next * 8);
        }
    }
};

double readSample(const unsigned char* at, const DeviceFormat& format)
{
    if (format.isFloat) {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::int64_t integer = 0;
    for (int b = 0; b < format.bytesPerSample; ++b)
        integer |= static_cast<std::int64_t>(at[b]) << (8 * b);
    const int bits = 8 * format.bytesPerSample;
    if (integer >> (bits - 1))
        integer -= std::int64_t(1) << bits;
    return std::ldexp(static_cast<double>(integer), 1 - bits);
}

struct Case {
    const char* name;
    int sourceRate;
    DeviceFormat device;
};

class ResamplerTest : public ::testing::TestWithParam<Case> {};

// Output frame j lies at source position j x sourceRate / rate, between two ramp frames: its left
// is that position x 8 / 32768 and its right the negative, whichever sizes the runs are asked in.
TEST_P(ResamplerTest, InterpolatesTheRampAcrossRuns)
{
    const Case& c = GetParam();
    Resampler resampler(c.sourceRate, c.device);
    Ramp ramp;
    const int frameBytes = c.device.channels * c.device.bytesPerSample;
    const int runs[] = {1, 7, 480, 441, 3, 1000};
    std::int64_t j = 0;
    for (int count : runs) {
        std::vector<unsigned char> out(static_cast<size_t>(count * frameBytes));
        resampler.produce(count, [&ramp](std::int16_t* frames, int n) { ramp(frames, n); }, out.data());
        for (int i = 0; i < count; ++i, ++j) {
            const double position = static_cast<double>(j) * c.sourceRate / c.device.rate;
            const double left = position * 8 / 32768;
            const double tolerance = c.device.isFloat ? 1e-6 : c.device.bytesPerSample == 2 ? 1.0 / 32768 : 1e-6;
            const unsigned char* frame = out.data() + i * frameBytes;
            if (c.device.channels == 1) {
                ASSERT_NEAR(readSample(frame, c.device), 0.0, tolerance) << "frame " << j;
                continue;
            }
            ASSERT_NEAR(readSample(frame, c.device), left, tolerance) << "left of frame " << j;
            ASSERT_NEAR(readSample(frame + c.device.bytesPerSample, c.device), -left, tolerance) << "right of frame " << j;
            for (int channel = 2; channel < c.device.channels; ++channel)
                ASSERT_EQ(readSample(frame + channel * c.device.bytesPerSample, c.device), 0.0) << "channel " << channel;
        }
    }
    // Nothing is pulled beyond the frame the last one needs, and nothing is skipped.
    EXPECT_EQ(ramp.next, static_cast<std::int64_t>(j * c.sourceRate / c.device.rate) + 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, ResamplerTest,
                         ::testing::Values(Case{"to48000Float", 44100, {48000, 2, 4, true}},
                                           Case{"identity16", 44100, {44100, 2, 2, false}},
                                           Case{"to96000Float", 44100, {96000, 2, 4, true}},
                                           Case{"from22050To44100_16", 22050, {44100, 2, 2, false}},
                                           Case{"to22050Float", 44100, {22050, 2, 4, true}},
                                           Case{"surround51Pcm24", 44100, {48000, 6, 3, false}},
                                           Case{"surround51Pcm32", 44100, {48000, 6, 4, false}},
                                           Case{"monoFloat", 44100, {48000, 1, 4, true}}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// At the same rate and format every sample comes through bit for bit, the extremes among them;
// mono is the average of the two channels.
TEST(Resampler, SameFormatIsExactAndMonoAverages)
{
    const std::int16_t source[] = {-32768, 32767, 12345, -1, 0, 7, 32767, 32767};
    std::size_t at = 0;
    const Resampler::Pull pull = [&](std::int16_t* frames, int count) {
        for (int i = 0; i < 2 * count; ++i, ++at)
            frames[i] = at < 8 ? source[at] : 0;
    };
    Resampler same(44100, {44100, 2, 2, false});
    std::int16_t out[6];
    same.produce(3, pull, out);
    EXPECT_EQ(0, std::memcmp(out, source, sizeof out));

    at = 0;
    Resampler mono(44100, {44100, 1, 2, false});
    std::int16_t single[4];
    mono.produce(4, pull, single);
    EXPECT_EQ(single[0], 0); // (-32768 + 32767) / 2 rounds to 0
    EXPECT_EQ(single[1], 6172);
    EXPECT_EQ(single[2], 4);
    EXPECT_EQ(single[3], 32767);
}

} // namespace
