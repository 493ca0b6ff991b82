/*
 * Turns a span of rendered frames into a sample count and writes that much sound to a file, block
 * by block through one buffer.
 */
#include "audio/MixToFile.h"

#include <algorithm>
#include <vector>

namespace tovrel {

std::int64_t soundFramesOf(int frames, const FrameRate& rate)
{
    // round(frames x seconds x 44100 / framesPerSecond) in whole numbers, halves up.
    const std::int64_t scaled = static_cast<std::int64_t>(frames) * rate.seconds * audioSampleRate;
    // One frame at 30000/1001 gives (88,288,200 + 30,000) / 60,000 = 1471.
    return (2 * scaled + rate.frames) / (2 * static_cast<std::int64_t>(rate.frames));
}

bool mixToFile(Mixer& mixer, std::int64_t count, WaveFile& file, std::string& error)
{
    constexpr int chunk = 65536;
    std::vector<std::int16_t> frames(static_cast<std::size_t>(chunk) * audioChannels);
    // Before the first mix, so that sources start from sample 0.
    mixer.seek(0);
    for (std::int64_t first = 0; first < count; first += chunk) {
        const int length = static_cast<int>(std::min<std::int64_t>(chunk, count - first));
        mixer.mix(first, length, frames.data());
        if (!file.write(frames.data(), length, error))
            return false;
    }
    return file.close(error);
}

} // namespace tovrel
