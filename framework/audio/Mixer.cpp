/*
 * Sums the sources' float frames into one buffer and turns the result into 16-bit samples. One
 * lock guards the source list, the buffer and the missed count in every method.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

void Mixer::add(const std::shared_ptr<SampleSource>& source)
{
    std::lock_guard<std::mutex> guard(lock);
    sources.push_back(source);
}

void Mixer::remove(const std::shared_ptr<SampleSource>& source)
{
    std::lock_guard<std::mutex> guard(lock);
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

void Mixer::mix(std::int64_t first, int count, std::int16_t* frames)
{
    std::lock_guard<std::mutex> guard(lock);
    sum.assign(static_cast<std::size_t>(count) * audioChannels, 0.0f);
    int missedHere = 0;
    // The largest, not the sum: sources missing 100 and 40 frames add 100.
    for (const auto& source : sources)
        missedHere = std::max(missedHere, source->mixInto(first, count, sum.data()));
    missed += missedHere;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        // Clamped before the cast: a sum of 1.0 scales to 32768, one past the largest 16-bit
        // value.
        const float scaled = std::nearbyint(sum[i] * 32768.0f);
        frames[i] = static_cast<std::int16_t>(std::min(32767.0f, std::max(-32768.0f, scaled)));
    }
}

void Mixer::seek(std::int64_t first)
{
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& source : sources)
        source->seek(first);
}

std::int64_t Mixer::takeMissed()
{
    std::lock_guard<std::mutex> guard(lock);
    const std::int64_t result = missed;
    missed = 0;
    return result;
}

} // namespace tovrel
