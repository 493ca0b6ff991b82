#pragma once

#include <cstdint>
#include <vector>

namespace tovrel {

// Stereo 16-bit samples from one rate to another by linear interpolation between the two source
// frames around each output frame's time, fed block by block. Output frame m lies at source time
// m x from / to exactly (integer arithmetic, so no error grows over hours). Equal rates pass the
// samples through unchanged.
class LinearResampler {
public:
    LinearResampler(int from, int to) : from_(from), to_(to) {}

    // Appends to `output` every frame that the source frames so far determine.
    void push(const std::int16_t* stereo, int frames, std::vector<std::int16_t>& output);
    // At the source's end: the frames after its last but one, held from the last.
    void finish(std::vector<std::int16_t>& output);

private:
    void emit(std::int64_t index, std::int64_t remainder, std::vector<std::int16_t>& output) const;

    int from_;
    int to_;
    std::int64_t next_ = 0;        // the next output frame
    std::int64_t first_ = 0;       // the source frame at held_[0]
    std::vector<std::int16_t> held_; // source frames from first_ on, stereo
};

} // namespace tovrel
