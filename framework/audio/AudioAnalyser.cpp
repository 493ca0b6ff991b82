/*
 * Turns a window of samples into two rows of bytes, a spectrum and a waveform. The constructor
 * works out the Blackman weights once; each analyse call uses spectrum_ as scratch space and
 * carries smoothed_ on to the next call, so calls have to come in the order of the frames, with
 * reset between unrelated sounds.
 */
#include "audio/AudioAnalyser.h"

#include <cmath>

namespace tovrel {

namespace {

const double minDecibels = -100.0;
const double maxDecibels = -30.0;
const float smoothing = 0.8f;

std::uint8_t clampedByte(double value)
{
    const double floored = std::floor(value);
    return static_cast<std::uint8_t>(floored < 0.0 ? 0.0 : floored > 255.0 ? 255.0 : floored);
}

} // namespace

AudioAnalyser::AudioAnalyser() : fft_(windowSize)
{
    const double pi = 3.14159265358979323846;
    // Divided by windowSize, not windowSize - 1: the weight is 0 at n = 0 and 1 at n = 1024.
    for (int n = 0; n < windowSize; ++n)
        blackman_[static_cast<std::size_t>(n)] = static_cast<float>(
            0.42 - 0.5 * std::cos(2.0 * pi * n / windowSize) + 0.08 * std::cos(4.0 * pi * n / windowSize));
    reset();
}

void AudioAnalyser::reset()
{
    smoothed_.fill(0.0f);
}

void AudioAnalyser::analyse(const float* window, Rows& rows)
{
    for (int n = 0; n < windowSize; ++n)
        spectrum_[static_cast<std::size_t>(n)] = std::complex<float>(window[n] * blackman_[static_cast<std::size_t>(n)], 0.0f);
    fft_.transform(spectrum_.data());

    // Every bin is smoothed, also those the texture does not show, as the analyser does.
    for (int k = 0; k < windowSize / 2; ++k) {
        const std::complex<float> x = spectrum_[static_cast<std::size_t>(k)];
        const float magnitude = std::sqrt(x.real() * x.real() + x.imag() * x.imag()) / windowSize;
        float& s = smoothed_[static_cast<std::size_t>(k)];
        s = smoothing * s + (1.0f - smoothing) * magnitude;
        // A value that is not finite would otherwise stay in the average for good, since each
        // frame builds on the last.
        if (!std::isfinite(s))
            s = 0.0f;
        if (k < width) {
            // A silent bin is minus infinity decibels: byte 0.
            const double decibels = s > 0.0f ? 20.0 * std::log10(static_cast<double>(s)) : minDecibels - 1.0;
            // -65 dB gives 255 / 70 x 35 = 127.5, so byte 127.
            rows[static_cast<std::size_t>(k)] = clampedByte(255.0 / (maxDecibels - minDecibels) * (decibels - minDecibels));
        }
    }
    // Silence is byte 128; a sample of 1 would be 256 and is clamped to 255.
    for (int j = 0; j < width; ++j)
        rows[static_cast<std::size_t>(width + j)] = clampedByte(128.0 * (1.0 + window[j]));
}

} // namespace tovrel
