#pragma once

#include "audio/AudioTrack.h"
#include "audio/SampleSource.h"

#include <memory>

namespace tovrel {

// A music track heard as the program plays it: looping from program sample 0, program sample p
// being the track's frame p modulo its length. Frames not yet decoded when they are asked for are
// silence, counted as missed.
class MusicSource : public SampleSource {
public:
    explicit MusicSource(std::shared_ptr<const AudioTrack> track) : track_(std::move(track)) {}

    int mixInto(std::int64_t first, int count, float* frames) override;

private:
    std::shared_ptr<const AudioTrack> track_;
};

} // namespace tovrel
