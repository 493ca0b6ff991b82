#include "audio/Resampler.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace tovrel {

Resampler::Resampler(int sourceRate, const DeviceFormat& device) : sourceRate(sourceRate), device(device) {}

void Resampler::produce(int count, const Pull& pull, void* out)
{
    // Every output frame steps sourceRate / device.rate source frames on; each whole step takes
    // one more source frame. The first call also takes the two frames the stream starts between.
    const std::int64_t steps = (phase + static_cast<std::int64_t>(count) * sourceRate) / device.rate;
    const int lead = started ? 0 : 2;
    std::vector<std::int16_t> source(static_cast<size_t>(2 * (steps + lead)));
    if (!source.empty())
        pull(source.data(), static_cast<int>(steps + lead));
    const std::int16_t* taken = source.data();
    auto take = [&taken](float* frame) {
        frame[0] = taken[0] / 32768.0f;
        frame[1] = taken[1] / 32768.0f;
        taken += 2;
    };
    if (!started) {
        take(current);
        take(following);
        started = true;
    }

    unsigned char* bytes = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(phase) / static_cast<float>(device.rate);
        const float left = current[0] + (following[0] - current[0]) * f;
        const float right = current[1] + (following[1] - current[1]) * f;
        if (device.channels == 1) {
            writeSample((left + right) * 0.5f, bytes);
        } else {
            writeSample(left, bytes);
            writeSample(right, bytes);
            for (int c = 2; c < device.channels; ++c)
                writeSample(0.0f, bytes);
        }
        for (phase += sourceRate; phase >= device.rate; phase -= device.rate) {
            current[0] = following[0];
            current[1] = following[1];
            take(following);
        }
    }
}

void Resampler::writeSample(float value, unsigned char*& out) const
{
    if (device.isFloat) {
        std::memcpy(out, &value, sizeof value);
        out += sizeof value;
        return;
    }
    // Full scale of the container; a 16-bit sample goes into a wider one exactly, shifted up.
    const int bits = 8 * device.bytesPerSample;
    const double scale = std::ldexp(1.0, bits - 1);
    double scaled = std::floor(static_cast<double>(value) * scale + 0.5);
    scaled = scaled < -scale ? -scale : scaled > scale - 1 ? scale - 1 : scaled;
    const std::int64_t integer = static_cast<std::int64_t>(scaled);
    for (int b = 0; b < device.bytesPerSample; ++b)
        *out++ = static_cast<unsigned char>((static_cast<std::uint64_t>(integer) >> (8 * b)) & 0xFF);
}

} // namespace tovrel
