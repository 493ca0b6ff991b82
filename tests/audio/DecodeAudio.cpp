// DecodeAudio FILE EXPECTED.raw: decodes FILE as the program does, at its own rate, and compares
// it with EXPECTED.raw, the same file decoded by another decoder into 16-bit stereo at that rate.
// Prints "rate R frames F expected E offset O snr S": O is the shift of this decode against the
// other (within 4000 frames) that fits best, S the signal-to-noise ratio in dB at that shift.

#include "audio/AudioFileDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace tovrel;

namespace {

// The squared differences of both sides when `b` is shifted by `shift` frames against `a`, over
// a's first `frames` frames.
double noiseAt(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, long shift, std::size_t frames)
{
    double noise = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const long j = static_cast<long>(i) + shift;
        const bool inside = j >= 0 && static_cast<std::size_t>(j) < b.size() / 2;
        for (std::size_t side = 0; side < 2; ++side) {
            const double other = inside ? b[2 * static_cast<std::size_t>(j) + side] : 0;
            const double d = a[2 * i + side] - other;
            noise += d * d;
        }
    }
    return noise;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: DecodeAudio FILE EXPECTED.raw\n");
        return 2;
    }
    std::string reason;
    std::unique_ptr<AudioFileDecoder> decoder = AudioFileDecoder::open(argv[1], reason);
    if (!decoder) {
        std::printf("cannot decode: %s\n", reason.c_str());
        return 1;
    }
    std::vector<std::int16_t> decoded;
    std::vector<std::int16_t> block(2 * 4096);
    for (int got; (got = decoder->read(block.data(), 4096)) > 0;)
        decoded.insert(decoded.end(), block.begin(), block.begin() + 2 * got);

    std::vector<std::int16_t> expected;
    if (std::FILE* file = std::fopen(argv[2], "rb")) {
        std::int16_t buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 2, 4096, file)) > 0;)
            expected.insert(expected.end(), buffer, buffer + got);
        std::fclose(file);
    }
    // The shift that fits best, over the first second or so.
    const std::size_t compared = std::min<std::size_t>(decoded.size() / 2, 50000);
    long best = 0;
    double bestNoise = -1;
    for (long shift = -4000; shift <= 4000; ++shift) {
        const double noise = noiseAt(decoded, expected, shift, compared);
        if (bestNoise < 0 || noise < bestNoise) {
            bestNoise = noise;
            best = shift;
        }
    }
    double signal = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i)
        signal += static_cast<double>(decoded[i]) * decoded[i];
    const double noise = noiseAt(decoded, expected, best, decoded.size() / 2);
    const double snr = 10 * std::log10(signal / std::max(noise, 1.0));
    std::printf("rate %d frames %zu expected %zu offset %ld snr %.1f\n", decoder->sampleRate(), decoded.size() / 2,
                expected.size() / 2, best, snr);
    return 0;
}
