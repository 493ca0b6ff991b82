/*
 * Decodes a music file on a thread of its own into chunks of 16-bit stereo frames, while readers
 * already use the part that is there. open starts the thread; decode fills a chunk first and then
 * publishes the new count in decoded_, so a reader that stays below that count touches only
 * samples already written. Once finished_ is set, positions wrap round as a loop; until then,
 * frames not yet decoded read as silence.
 */
#include "audio/AudioTrack.h"

#include "base/ErrorStream.h"
#include "audio/LinearResampler.h"

#include <algorithm>
#include <cstring>

namespace tovrel {

AudioTrack::~AudioTrack()
{
    // The thread works on this object by plain pointer, so it has to end before the members go.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

std::shared_ptr<AudioTrack> AudioTrack::open(const std::string& path, std::string& reason)
{
    std::unique_ptr<AudioFileDecoder> decoder = AudioFileDecoder::open(path, reason);
    if (decoder == nullptr)
        return nullptr;
    std::shared_ptr<AudioTrack> track(new AudioTrack);
    track->path_ = path;
    track->decoder_ = std::move(decoder);
    // Only the table of chunks is made here; the samples' memory comes as decoding reaches it.
    // maxFrames has to be a multiple of chunkFrames, or the last frames would index past the
    // table.
    track->chunks_.resize(static_cast<std::size_t>(maxFrames / chunkFrames));
    track->thread_ = std::thread(&AudioTrack::decode, track.get());
    return track;
}

void AudioTrack::decode()
{
    LinearResampler resampler(decoder_->sampleRate(), rate);
    std::vector<std::int16_t> block(2 * 4096);
    std::vector<std::int16_t> converted;
    std::int64_t stored = 0;
    bool cut = false;
    bool ended = false;
    while (!stop_ && !cut && !ended) {
        converted.clear();
        const int got = decoder_->read(block.data(), 4096);
        if (got > 0) {
            resampler.push(block.data(), got, converted);
        } else {
            resampler.finish(converted);
            ended = true;
        }
        std::size_t from = 0;
        const std::size_t frames = converted.size() / 2;
        while (from < frames) {
            // Tested only while frames are left over, so a track of exactly maxFrames does not
            // count as cut.
            if (stored == maxFrames) {
                cut = true;
                break;
            }
            const std::size_t chunk = static_cast<std::size_t>(stored / chunkFrames);
            if (chunks_[chunk] == nullptr)
                chunks_[chunk].reset(new std::int16_t[2 * chunkFrames]);
            const std::size_t offset = static_cast<std::size_t>(stored % chunkFrames);
            const std::size_t take = std::min(frames - from, static_cast<std::size_t>(chunkFrames) - offset);
            std::memcpy(chunks_[chunk].get() + 2 * offset, converted.data() + 2 * from, take * 4);
            from += take;
            stored += static_cast<std::int64_t>(take);
        }
        {
            // Stored under the mutex, so that a waiter between its check and its sleep cannot miss
            // the notification.
            std::lock_guard<std::mutex> lock(mutex_);
            decoded_.store(stored, std::memory_order_release);
        }
        progress_.notify_all();
    }
    decoder_.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.store(true, std::memory_order_release);
    }
    progress_.notify_all();
    if (cut)
        writeErrorStream("Music \"" + path_ + "\" is longer than the " + std::to_string(maxFrames / rate / 60) +
                         " minutes " + std::to_string(maxFrames / rate % 60) +
                         " s a track may hold: its start up to there is played as the loop.\n");
}

void AudioTrack::waitFor(std::int64_t frame) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // A frame past the end never comes, so the end of decoding wakes the waiter as well.
    progress_.wait(lock, [&] { return finished() || decoded() > frame; });
}

std::int64_t AudioTrack::loopPosition(std::int64_t position) const
{
    const std::int64_t length = decoded();
    // Until decoding has ended there is no length to wrap by, and a length of 0 would divide by
    // zero; the position then comes back as it is.
    if (position < 0 || !finished() || length == 0)
        return position;
    return position % length;
}

const std::int16_t* AudioTrack::frameAt(std::int64_t frame) const
{
    const std::int64_t frames = decoded();
    if (frame < 0 || frames == 0)
        return nullptr;
    if (finished())
        frame %= frames;
    else if (frame >= frames)
        return nullptr;
    return chunks_[static_cast<std::size_t>(frame / chunkFrames)].get() + 2 * (frame % chunkFrames);
}

void AudioTrack::stereoAt(std::int64_t position, std::int16_t& left, std::int16_t& right) const
{
    const std::int16_t* frame = frameAt(position);
    left = frame != nullptr ? frame[0] : 0;
    right = frame != nullptr ? frame[1] : 0;
}

void AudioTrack::monoWindow(std::int64_t position, int count, float* out) const
{
    for (int i = 0; i < count; ++i) {
        const std::int16_t* frame = frameAt(position + i);
        // The mean of both sides and the scaling to -1 to 1 in one division: both at -32768 give
        // -1, both at 32767 just under 1.
        out[i] = frame != nullptr ? (frame[0] + frame[1]) / 65536.0f : 0.0f;
    }
}

} // namespace tovrel
