#include "audio/LinearResampler.h"

#include <cmath>

namespace tovrel {

void LinearResampler::emit(std::int64_t index, std::int64_t remainder, std::vector<std::int16_t>& output) const
{
    const std::size_t at = static_cast<std::size_t>(index - first_) * 2;
    const std::size_t next = at + 2 < held_.size() ? at + 2 : at;
    const double weight = static_cast<double>(remainder) / to_;
    for (int side = 0; side < 2; ++side) {
        const double a = held_[at + static_cast<std::size_t>(side)];
        const double b = held_[next + static_cast<std::size_t>(side)];
        output.push_back(static_cast<std::int16_t>(std::lround(a + (b - a) * weight)));
    }
}

void LinearResampler::push(const std::int16_t* stereo, int frames, std::vector<std::int16_t>& output)
{
    if (from_ == to_) {
        output.insert(output.end(), stereo, stereo + 2 * frames);
        return;
    }
    held_.insert(held_.end(), stereo, stereo + 2 * frames);
    const std::int64_t end = first_ + static_cast<std::int64_t>(held_.size() / 2);
    for (;; ++next_) {
        const std::int64_t time = next_ * from_;
        const std::int64_t index = time / to_;
        if (index + 1 >= end)
            break;
        emit(index, time % to_, output);
    }
    // Only the frame of the next output frame's time onwards is needed again.
    const std::int64_t keep = next_ * from_ / to_;
    if (keep > first_) {
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(2 * (keep - first_)));
        first_ = keep;
    }
}

void LinearResampler::finish(std::vector<std::int16_t>& output)
{
    if (from_ == to_ || held_.empty())
        return;
    const std::int64_t end = first_ + static_cast<std::int64_t>(held_.size() / 2);
    // As many output frames as the source's length at the new rate.
    const std::int64_t total = (end * to_ + from_ - 1) / from_;
    for (; next_ < total; ++next_) {
        const std::int64_t time = next_ * from_;
        emit(time / to_, time % to_, output);
    }
}

} // namespace tovrel
