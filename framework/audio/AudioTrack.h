#pragma once

#include "audio/AudioFileDecoder.h"
#include "audio/SampleSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovrel {

// A music file, decoded on a thread of its own into 16-bit stereo at 44,100 Hz (another rate is
// converted by linear interpolation), and played as a loop. Opening reads only the file's start,
// so that a long track does not hold back the first frame; its samples become readable as they are
// decoded, and one not decoded yet reads as silence.
//
// A track keeps at most maxFrames frames (128 MiB, about 12 minutes 40 s): a longer one loops over
// its first maxFrames, and says so in one line on the error stream when its decoding ends.
class AudioTrack {
public:
    static const int rate = audioSampleRate;
    static const std::int64_t maxFrames = std::int64_t(1) << 25;

    ~AudioTrack();

    // Opens `path` and starts decoding it. Null with the reason when it cannot be played (see
    // AudioFileDecoder::open).
    static std::shared_ptr<AudioTrack> open(const std::string& path, std::string& reason);

    // Frames readable now.
    std::int64_t decoded() const { return decoded_.load(std::memory_order_acquire); }
    // Whether decoding has ended; decoded() is then the loop's length.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Waits until frame `frame` is readable or decoding has ended: for frames that must be the
    // same on every run.
    void waitFor(std::int64_t frame) const;

    // The frame heard at play position `position` (frames since the track first started), for
    // position within the loop: position modulo the length once decoding has ended. Silence before
    // the start and where nothing is decoded yet.
    void stereoAt(std::int64_t position, std::int16_t& left, std::int16_t& right) const;
    // The mono mix (L + R) / 2 of frames position .. position + count - 1, in -1 to 1.
    void monoWindow(std::int64_t position, int count, float* out) const;
    // The position within the loop, in frames: what iChannelTime counts.
    std::int64_t loopPosition(std::int64_t position) const;

private:
    // Frames in one block of storage: 256 KiB.
    static const int chunkFrames = 65536;

    AudioTrack() = default;
    void decode();
    const std::int16_t* frameAt(std::int64_t frame) const;

    std::string path_;
    std::unique_ptr<AudioFileDecoder> decoder_;
    // Blocks of chunkFrames frames, allocated before decoded_ counts them; the table of blocks is
    // made whole at the start, so that readers never see it move.
    std::vector<std::unique_ptr<std::int16_t[]>> chunks_;
    std::atomic<std::int64_t> decoded_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable progress_;
    std::thread thread_;
};

} // namespace tovrel
