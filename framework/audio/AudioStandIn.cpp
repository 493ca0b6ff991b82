/*
 * Fills both rows from sines of program time alone, so the same t gives the same bytes.
 */
#include "audio/AudioStandIn.h"

#include <cmath>

namespace tovrel {

void standInRows(double t, AudioAnalyser::Rows& rows)
{
    const int width = AudioAnalyser::width;
    for (int j = 0; j < width; ++j) {
        double spectrum = 255.0 * (0.75 + 0.25 * std::sin(10.0 * j + 13.0 * t)) * std::exp(-3.0 * j / 512.0);
        if (j < 3)
            spectrum = 255.0 * std::pow(0.5 + 0.5 * std::sin(6.2831 * t), 4.0) * (1.0 - j / 3.0);
        const double wave =
            255.0 * (0.5 + 0.15 * std::sin(17.0 * t + 10.0 * 6.2831 * j / 512.0) * std::sin(23.0 * t + 1.9 * j / 512.0));
        // Neither needs a clamp: the spectrum stays within 0 to 255, and the wave between 255 x
        // 0.35 = 89.25 and 255 x 0.65 = 165.75.
        rows[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(std::floor(spectrum));
        rows[static_cast<std::size_t>(width + j)] = static_cast<std::uint8_t>(std::floor(wave));
    }
}

} // namespace tovrel
