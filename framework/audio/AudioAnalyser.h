#pragma once

#include "audio/Fft.h"

#include <array>
#include <complex>
#include <cstdint>

namespace tovrel {

// The picture of a sound that the web playgrounds give a shader, as a Web Audio AnalyserNode with
// its default settings reads it: a window of the 2048 most recent samples, mono, in -1 to 1.
//
// Row 0, the spectrum: the window multiplied by a Blackman window (a0 0.42, a1 0.5, a2 0.08),
// transformed, each bin's magnitude divided by 2048 and smoothed over the frames analysed as
// s = 0.8 s_prev + 0.2 |X|, in decibels 20 log10(s), mapped from -100..-30 dB onto bytes as
// floor(255 / 70 x (dB + 100)) clamped to 0..255: the first 512 of the 1024 bins.
// Row 1, the waveform: the first (oldest) 512 samples of the window as floor(128 x (1 + x))
// clamped to 0..255.
class AudioAnalyser {
public:
    static const int windowSize = 2048;
    static const int width = 512;

    // The texture's bytes: row 0 then row 1.
    typedef std::array<std::uint8_t, 2 * width> Rows;

    AudioAnalyser();

    // Analyses `window`, windowSize samples, the oldest first, into `rows`: one frame of
    // smoothing.
    void analyse(const float* window, Rows& rows);
    // Forgets the smoothing, as a new analyser starts.
    void reset();

private:
    Fft fft_;
    std::array<float, windowSize> blackman_;
    std::array<float, windowSize / 2> smoothed_;
    std::array<std::complex<float>, windowSize> spectrum_;
};

} // namespace tovrel
