#include "audio/Resampler.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace tovrel {

Resampler::Resampler(int sourceRate, const DeviceFormat& device)
    : device(device), interpolation(sourceRate, device.rate)
{
}

void Resampler::produce(int count, const Pull& pull, void* out)
{
    // The source frames up to the two that the next call's first frame lies between.
    const std::int64_t wanted =
        interpolation.sourceFrameOf(interpolation.outputFrames() + count) + 2 - interpolation.sourceFrames();
    // Kept from call to call: the audio thread allocates nothing once the first periods are in.
    source.resize(static_cast<size_t>(2 * wanted));
    if (!source.empty()) {
        pull(source.data(), static_cast<int>(wanted));
        interpolation.append(source.data(), static_cast<int>(wanted));
    }

    unsigned char* bytes = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i) {
        float frame[2];
        interpolation.next(frame);
        const float left = frame[0] / 32768.0f;
        const float right = frame[1] / 32768.0f;
        if (device.channels == 1) {
            writeSample((left + right) * 0.5f, bytes);
        } else {
            writeSample(left, bytes);
            writeSample(right, bytes);
            for (int c = 2; c < device.channels; ++c)
                writeSample(0.0f, bytes);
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
