#pragma once

#include "audio/LinearInterpolation.h"

#include <cstdint>
#include <vector>

namespace tovrel {

// Stereo 16-bit samples from one rate to another, fed block by block, each output sample
// interpolated (LinearInterpolation.h) and rounded to 16 bits again. Equal rates pass the samples
// through unchanged.
class LinearResampler {
public:
    LinearResampler(int from, int to) : from_(from), to_(to), interpolation_(from, to) {}

    // Appends to `output` every frame that the source frames so far determine.
    void push(const std::int16_t* stereo, int frames, std::vector<std::int16_t>& output);
    // At the source's end: the frames after its last but one, held from the last.
    void finish(std::vector<std::int16_t>& output);

private:
    void emit(std::vector<std::int16_t>& output);

    int from_;
    int to_;
    LinearInterpolation<double> interpolation_;
};

} // namespace tovrel
