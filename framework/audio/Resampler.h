#pragma once

#include "audio/LinearInterpolation.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tovrel {

// The layout of a device's own samples, as its mix format gives it: any rate and channel count,
// 32-bit float or integer PCM in containers of 2, 3 or 4 bytes.
struct DeviceFormat {
    int rate = 44100;
    int channels = 2;
    int bytesPerSample = 2;
    bool isFloat = false;
};

// Turns the program's 44,100 Hz 16-bit stereo frames into a device's format as they stream:
// the rate by linear interpolation (LinearInterpolation.h), stereo onto the device's first
// two channels (its others silent), or onto one channel as the average of the two. It keeps its
// place between calls, so that runs written one after another play as one.
class Resampler {
public:
    // Gives the next `count` source frames (2 x count samples) in order.
    typedef std::function<void(std::int16_t* frames, int count)> Pull;

    Resampler(int sourceRate, const DeviceFormat& device);

    // Writes `count` frames of the device's format to `out`, pulling what they need.
    void produce(int count, const Pull& pull, void* out);

private:
    void writeSample(float value, unsigned char*& out) const;

    DeviceFormat device;
    LinearInterpolation<float> interpolation;
    std::vector<std::int16_t> source; // the frames pulled for one call
};

} // namespace tovrel
