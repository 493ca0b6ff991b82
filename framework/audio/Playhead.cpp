#include "audio/Playhead.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

void Playhead::play(Mixer& mixer, std::int64_t expected, bool muted, std::int16_t* frames, int count)
{
    if (!sounding) {
        // After silence, or at the start: nothing heard to fade from.
        next_ = expected;
        differencesHeld = 0;
        sounding = true;
    } else {
        const std::int64_t difference = expected - next_;
        if (difference > farFrames || difference < -farFrames) {
            differencesHeld = 0;
            moveTo(expected);
        } else {
            if (differencesHeld == differencesKept)
                std::copy(differences.begin() + 1, differences.end(), differences.begin());
            else
                ++differencesHeld;
            differences[static_cast<std::size_t>(differencesHeld - 1)] = difference;
            // A median of fewer would follow the wobble itself.
            const std::int64_t median = differencesHeld == differencesKept ? medianDifference(0) : 0;
            if (median > nearFrames || median < -nearFrames) {
                // Where the median has just turned, half of the differences are from before the
                // change: those beyond say where program time has gone.
                const std::int64_t distance = medianDifference(median > 0 ? 1 : -1);
                // Those measured from the old place say nothing of the new: the next move waits
                // for a median of its own, after this one's fade.
                differencesHeld = 0;
                moveTo(next_ + distance);
            }
        }
    }

    const std::size_t values = static_cast<std::size_t>(count) * audioChannels;
    if (muted)
        std::fill(frames, frames + values, std::int16_t(0));
    else
        mixer.mix(next_, count, frames);
    const int faded = std::min(count, fadeLeft);
    if (faded > 0 && !muted) {
        fading.resize(static_cast<std::size_t>(faded) * audioChannels);
        mixer.mix(fadingFrom, faded, fading.data());
        const int done = fadeFrames - fadeLeft;
        for (int i = 0; i < faded; ++i) {
            const float weight = static_cast<float>(done + i + 1) / static_cast<float>(fadeFrames + 1);
            for (int side = 0; side < audioChannels; ++side) {
                const std::size_t at = static_cast<std::size_t>(i) * audioChannels + static_cast<std::size_t>(side);
                const float from = fading[at];
                const float to = frames[at];
                frames[at] = static_cast<std::int16_t>(std::lround(from + (to - from) * weight));
            }
        }
    }
    fadeLeft -= faded;
    fadingFrom += faded;
    next_ += count;
}

void Playhead::standStill(std::int64_t at, std::int16_t* frames, int count)
{
    std::fill(frames, frames + static_cast<std::size_t>(count) * audioChannels, std::int16_t(0));
    next_ = at;
    beginStream();
}

void Playhead::beginStream()
{
    sounding = false;
    fadeLeft = 0;
}

void Playhead::moveTo(std::int64_t to)
{
    // A move during a fade fades from the place that fade was going to: the older place's share
    // ends here.
    fadingFrom = next_;
    fadeLeft = fadeFrames;
    next_ = to;
}

std::int64_t Playhead::medianDifference(int beyond) const
{
    std::array<std::int64_t, differencesKept> sorted = differences;
    auto end = sorted.begin() + differencesHeld;
    if (beyond != 0)
        end = std::remove_if(sorted.begin(), end, [beyond](std::int64_t difference) {
            return beyond > 0 ? difference <= nearFrames : difference >= -nearFrames;
        });
    const auto middle = sorted.begin() + (end - sorted.begin()) / 2;
    std::nth_element(sorted.begin(), middle, end);
    return *middle;
}

} // namespace tovrel
