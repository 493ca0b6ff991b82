/*
 * Adds a run of the track's frames to the mix, passing over those not decoded yet and returning
 * how many they were.
 */
#include "audio/MusicSource.h"

namespace tovrel {

int MusicSource::mixInto(std::int64_t first, int count, float* frames)
{
    const bool complete = track_->finished();
    const std::int64_t decoded = track_->decoded();
    int missed = 0;
    for (int i = 0; i < count; ++i) {
        const std::int64_t sample = first + i;
        // With 1000 frames decoded, a run of 512 from sample 900 sounds 100 and misses 412.
        if (!complete && sample >= decoded) {
            ++missed;
            continue;
        }
        std::int16_t left = 0;
        std::int16_t right = 0;
        track_->stereoAt(sample, left, right);
        frames[2 * i] += left / 32768.0f;
        frames[2 * i + 1] += right / 32768.0f;
    }
    return missed;
}

} // namespace tovrel
