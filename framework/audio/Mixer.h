#pragma once

#include "audio/SampleSource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tovrel {

// The sum of the program's sample sources, as 16-bit stereo frames: what an audio output plays
// and what a WAV file holds. Sources are added and removed from any thread while the output's
// thread mixes; each mix holds a lock for as long as its sources take, so a source must be quick.
class Mixer {
public:
    void add(const std::shared_ptr<SampleSource>& source);
    void remove(const std::shared_ptr<SampleSource>& source);

    // Fills `frames` (2 x count values, left then right) with the sum of every source's frames
    // for program samples `first` on, rounded to 16 bits and held within -32768 to 32767.
    // Silence when there is no source. Adds to the missed frames the most that one source missed.
    void mix(std::int64_t first, int count, std::int16_t* frames);
    // Tells every source of a jump to `first` (SampleSource::seek).
    void seek(std::int64_t first);

    // Frames that a source did not have ready in time, since the start or the last call.
    std::int64_t takeMissed();

private:
    std::mutex lock;
    std::vector<std::shared_ptr<SampleSource>> sources;
    std::vector<float> sum;
    std::int64_t missed = 0;
};

} // namespace tovrel
