// The analyser's rows against the AnalyserNode's definitions computed here directly (a Blackman
// window, a direct DFT, the smoothing, decibels and bytes, in double precision).

#include "audio/AudioAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace tovrel;

namespace {

const double pi = 3.14159265358979323846;
const int N = AudioAnalyser::windowSize;

// One frame's magnitudes |X[k]| / N of the Blackman-windowed `x`, for k below 512.
std::vector<double> magnitudes(const std::vector<float>& x)
{
    std::vector<double> out(512);
    for (int k = 0; k < 512; ++k) {
        std::complex<double> sum;
        for (int n = 0; n < N; ++n) {
            const double w = 0.42 - 0.5 * std::cos(2 * pi * n / N) + 0.08 * std::cos(4 * pi * n / N);
            sum += x[static_cast<std::size_t>(n)] * w * std::polar(1.0, -2 * pi * static_cast<double>(k * n % N) / N);
        }
        out[static_cast<std::size_t>(k)] = std::abs(sum) / N;
    }
    return out;
}

int byteOf(double smoothed)
{
    if (smoothed <= 0)
        return 0;
    const double b = std::floor(255.0 / 70.0 * (20 * std::log10(smoothed) + 100));
    return b < 0 ? 0 : b > 255 ? 255 : static_cast<int>(b);
}

std::vector<float> sine(double frequency, double amplitude, int start)
{
    std::vector<float> x(N);
    for (int n = 0; n < N; ++n)
        x[static_cast<std::size_t>(n)] = static_cast<float>(amplitude * std::sin(2 * pi * frequency * (start + n) / 44100.0));
    return x;
}

TEST(AudioAnalyser, RowsFollowTheDefinitionsOverFramesOfSmoothing)
{
    AudioAnalyser analyser;
    AudioAnalyser::Rows rows;
    std::vector<double> smoothed(512, 0.0);
    // A 1 kHz tone that grows louder, as three frames 735 samples apart.
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<float> x = sine(1000.0, 0.2 * (frame + 1), frame * 735);
        const std::vector<double> m = magnitudes(x);
        analyser.analyse(x.data(), rows);
        for (int k = 0; k < 512; ++k) {
            double& s = smoothed[static_cast<std::size_t>(k)];
            s = 0.8 * s + 0.2 * m[static_cast<std::size_t>(k)];
            // Float against double: a byte may fall on the other side of a boundary.
            EXPECT_NEAR(rows[static_cast<std::size_t>(k)], byteOf(s), 1) << "frame " << frame << ", bin " << k;
        }
        for (int j = 0; j < 512; ++j) {
            const double b = std::floor(128.0 * (1.0 + x[static_cast<std::size_t>(j)]));
            EXPECT_EQ(rows[static_cast<std::size_t>(512 + j)], static_cast<int>(b < 0 ? 0 : b > 255 ? 255 : b)) << "sample " << j;
        }
    }
    // 1000 Hz lies at bin 1000 / (44100 / 2048) = 46.4.
    int peak = 0;
    for (int k = 0; k < 512; ++k)
        if (rows[static_cast<std::size_t>(k)] > rows[static_cast<std::size_t>(peak)])
            peak = k;
    EXPECT_EQ(peak, 46);
}

TEST(AudioAnalyser, SilenceIsZeroAndTheMiddleAndFullScaleIsClamped)
{
    AudioAnalyser analyser;
    AudioAnalyser::Rows rows;
    std::vector<float> x(N, 0.0f);
    analyser.analyse(x.data(), rows);
    for (int j = 0; j < 512; ++j) {
        EXPECT_EQ(rows[static_cast<std::size_t>(j)], 0);
        EXPECT_EQ(rows[static_cast<std::size_t>(512 + j)], 128);
    }
    // -1 and 1 are 0 and 255 (256 clamped); the spectrum of such a square wave is loud: 255.
    for (int n = 0; n < N; ++n)
        x[static_cast<std::size_t>(n)] = n % 64 < 32 ? 1.0f : -1.0f;
    for (int frame = 0; frame < 20; ++frame)
        analyser.analyse(x.data(), rows);
    EXPECT_EQ(rows[512], 255);
    EXPECT_EQ(rows[512 + 32], 0);
    EXPECT_EQ(rows[32], 255); // the square wave's fundamental: 2048 / 64 = bin 32
    // A new analyser forgets the smoothing.
    analyser.reset();
    std::fill(x.begin(), x.end(), 0.0f);
    analyser.analyse(x.data(), rows);
    EXPECT_EQ(rows[32], 0);
}

} // namespace
