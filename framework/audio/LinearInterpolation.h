#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovrel {

// The linear interpolation behind every change of rate: stereo 16-bit source frames go in as they
// come, output frames at another rate come out one at a time. Output frame m lies at source time
// m x from / to, between the source frame at or before that time and the next; the place is kept
// in integers, so no error grows over hours. Values come out unrounded, in 16-bit units, computed
// in `Real`: double for music files, which are rounded to 16 bits again, float for a device, whose
// samples are at most floats. It holds the source frames that the next output frame still needs.
template <typename Real>
class LinearInterpolation {
public:
    LinearInterpolation(int from, int to) : from_(from), to_(to) {}

    // Adds the next `frames` source frames.
    void append(const std::int16_t* stereo, int frames)
    {
        // From more than twice the rate, the next output frame can lie beyond the frames held:
        // those frames all go, and the next ones are taken where they belong.
        const std::int64_t keep = std::min(sourceFrameOf(next_), sourceFrames());
        if (keep > first_) {
            held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(2 * (keep - first_)));
            first_ = keep;
        }
        held_.insert(held_.end(), stereo, stereo + 2 * frames);
    }

    // The source frame that output frame `output` lies at or after.
    std::int64_t sourceFrameOf(std::int64_t output) const { return output * from_ / to_; }
    // How many source frames have come so far.
    std::int64_t sourceFrames() const { return first_ + static_cast<std::int64_t>(held_.size() / 2); }
    // How many output frames have gone out so far.
    std::int64_t outputFrames() const { return next_; }
    // Whether both source frames around the next output frame have come.
    bool nextIsReady() const { return sourceFrameOf(next_) + 1 < sourceFrames(); }

    // The next output frame, left and right. Past the last source frame that has come, that
    // frame is held.
    void next(Real* stereo)
    {
        const std::int64_t time = next_ * from_;
        const std::size_t at = static_cast<std::size_t>(time / to_ - first_) * 2;
        const std::size_t after = at + 2 < held_.size() ? at + 2 : at;
        const Real weight = static_cast<Real>(time % to_) / static_cast<Real>(to_);
        for (std::size_t side = 0; side < 2; ++side) {
            const Real a = held_[at + side];
            const Real b = held_[after + side];
            stereo[side] = a + (b - a) * weight;
        }
        ++next_;
    }

private:
    int from_;
    int to_;
    std::int64_t next_ = 0;          // the next output frame
    std::int64_t first_ = 0;         // the source frame at held_[0]
    std::vector<std::int16_t> held_; // source frames from first_ on, stereo
};

} // namespace tovrel
