/*
 * Feeds source blocks to the interpolator and drains it as rounded 16-bit frames; finish comes
 * after the last push and adds the tail held back.
 */
#include "audio/LinearResampler.h"

#include <cmath>

namespace tovrel {

void LinearResampler::emit(std::vector<std::int16_t>& output)
{
    double frame[2];
    interpolation_.next(frame);
    for (double value : frame)
        output.push_back(static_cast<std::int16_t>(std::lround(value)));
}

void LinearResampler::push(const std::int16_t* stereo, int frames, std::vector<std::int16_t>& output)
{
    if (from_ == to_) {
        output.insert(output.end(), stereo, stereo + 2 * frames);
        return;
    }
    interpolation_.append(stereo, frames);
    while (interpolation_.nextIsReady())
        emit(output);
}

void LinearResampler::finish(std::vector<std::int16_t>& output)
{
    const std::int64_t end = interpolation_.sourceFrames();
    if (from_ == to_ || end == 0)
        return;
    // As many output frames as the source's length at the new rate.
    const std::int64_t total = (end * to_ + from_ - 1) / from_;
    // From 22,050 to 44,100 Hz, 3 source frames make 6: push emitted 4, and the last 2 are drawn
    // here.
    while (interpolation_.outputFrames() < total)
        emit(output);
}

} // namespace tovrel
