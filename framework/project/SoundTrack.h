#pragma once

#include "audio/SampleSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tovrel {

// The samples of a sound pass, as the pass renders them: 180 s at 44,100 Hz, in blocks of
// 512 x 512 samples, each sample four bytes as read back from the pass's target (left's low and
// high byte, then right's), so the 16-bit value of a channel is low + 256 x high - 32768. Rows of
// 512 samples are rendered in any order, on the thread that owns the rendering context, while
// the audio output's thread reads the rows that are done; a block's memory is made when its first
// row is written. Past the end, and before 0, is silence.
constexpr int soundBlockSide = 512;
constexpr int soundBlockSamples = soundBlockSide * soundBlockSide;
constexpr std::int64_t soundTrackSamples = 180 * static_cast<std::int64_t>(audioSampleRate);
constexpr int soundTrackRows = static_cast<int>((soundTrackSamples + soundBlockSide - 1) / soundBlockSide);
constexpr int soundTrackBlocks = (soundTrackRows + soundBlockSide - 1) / soundBlockSide;

class SoundTrack {
public:
    SoundTrack();

    // The row that holds `sample`, within 0 to soundTrackRows - 1.
    static int rowOf(std::int64_t sample);

    bool rendered(int row) const { return rows[row].load(std::memory_order_acquire) != 0; }
    // Where rows `first` on are to be written, 512 x 4 bytes each, within one block.
    std::uint8_t* rowData(int first);
    // Rows `first` to `first + count - 1` hold their samples now.
    void markRendered(int first, int count);

    // Adds the samples from `first` on (SampleSource::mixInto); returns how many of those within
    // the track were in rows not yet rendered, which add nothing.
    int mixInto(std::int64_t first, int count, float* frames) const;

private:
    std::unique_ptr<std::atomic<unsigned char>[]> rows;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
};

} // namespace tovrel
