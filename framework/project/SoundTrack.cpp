/*
 * Rows pass from a writing thread to a reading one without a lock: the writer gets memory from
 * rowData, fills it, and only then calls markRendered. The release store there pairs with the
 * acquire load in rendered(), so a reader that sees a row's flag also sees its bytes and its
 * block's pointer. Marking a row before filling it would break this.
 */
#include "project/SoundTrack.h"

#include <algorithm>

namespace tovrel {

namespace {

constexpr int rowBytes = soundBlockSide * 4;

float channelValue(const std::uint8_t* bytes)
{
    // Bytes 0 and 128 make 32768 - 32768 = 0, which is silence; 0 and 0 give -1, and 255 and 255
    // give 32767 / 32768, just under 1.
    return static_cast<float>(bytes[0] + 256 * bytes[1] - 32768) / 32768.0f;
}

} // namespace

SoundTrack::SoundTrack() : rows(new std::atomic<unsigned char>[soundTrackRows]), blocks(soundTrackBlocks)
{
    for (int row = 0; row < soundTrackRows; ++row)
        rows[row].store(0, std::memory_order_relaxed);
}

int SoundTrack::rowOf(std::int64_t sample)
{
    const std::int64_t row = sample / soundBlockSide;
    return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(row, 0), soundTrackRows - 1));
}

std::uint8_t* SoundTrack::rowData(int first)
{
    std::unique_ptr<std::uint8_t[]>& block = blocks[first / soundBlockSide];
    if (!block)
        block.reset(new std::uint8_t[static_cast<std::size_t>(soundBlockSamples) * 4]);
    // Row 513 is row 1 of block 1, so it starts 2048 bytes into that block.
    return block.get() + static_cast<std::size_t>(first % soundBlockSide) * rowBytes;
}

void SoundTrack::markRendered(int first, int count)
{
    for (int row = first; row < first + count; ++row)
        rows[row].store(1, std::memory_order_release);
}

int SoundTrack::mixInto(std::int64_t first, int count, float* frames) const
{
    int missed = 0;
    // With `first` at -100 the loop starts at sample 0, which lands in frame 100; the frames
    // before it stay as they were.
    const std::int64_t begin = std::max<std::int64_t>(first, 0);
    const std::int64_t end = std::min<std::int64_t>(first + count, soundTrackSamples);
    for (std::int64_t sample = begin; sample < end;) {
        const int row = rowOf(sample);
        const std::int64_t rowEnd = std::min<std::int64_t>((row + 1) * static_cast<std::int64_t>(soundBlockSide), end);
        if (!rendered(row)) {
            missed += static_cast<int>(rowEnd - sample);
            sample = rowEnd;
            continue;
        }
        // The block's pointer was set before the row was marked, on the rendering thread.
        const std::uint8_t* bytes = blocks[row / soundBlockSide].get() +
                                    (static_cast<std::size_t>(sample % soundBlockSamples)) * 4;
        for (; sample < rowEnd; ++sample, bytes += 4) {
            float* frame = frames + (sample - first) * audioChannels;
            frame[0] += channelValue(bytes);
            frame[1] += channelValue(bytes + 2);
        }
    }
    return missed;
}

} // namespace tovrel
