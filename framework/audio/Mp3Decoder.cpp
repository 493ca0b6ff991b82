/*
 * Decodes an MP3 stream through the system's audio compression manager (ACM). open finds the first
 * frame and sets up the codec; read then copies out of pending_, calling decodeMore when that runs
 * dry, which gathers whole frames from bytes_, refilled by fill, converts them and queues stereo
 * samples. used_ and pendingUsed_ mark what has been consumed of the two buffers, which is cut off
 * at the next refill. open must succeed before read is called.
 */
#include "audio/Mp3Decoder.h"

#include <algorithm>
#include <cstring>

namespace tovrel {

namespace {

// Frames given to the codec in one conversion: about a second and a half of sound.
const int framesPerConversion = 64;
const std::size_t readBlock = 64 * 1024;

} // namespace

Mp3Decoder::~Mp3Decoder()
{
    if (stream_ != nullptr)
        acmStreamClose(stream_, 0);
    if (file_ != nullptr)
        std::fclose(file_);
}

bool Mp3Decoder::open(std::FILE* file, const std::vector<std::uint8_t>& head, std::string& reason)
{
    // Taken over first, so that the destructor closes the file even when open fails below.
    file_ = file;
    if (!findMp3Start(head.data(), head.size(), start_, reason))
        return false;
    // The head has been read already; fill appends what fread gives next, so the file must stand
    // just behind it.
    bytes_ = head;
    used_ = start_.firstFrame;
    if (start_.infoFrame)
        used_ += static_cast<std::size_t>(start_.frame.bytes);

    const Mp3Frame& frame = start_.frame;
    MPEGLAYER3WAVEFORMAT mp3 = {};
    mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    mp3.wfx.nChannels = static_cast<WORD>(frame.channels);
    mp3.wfx.nSamplesPerSec = static_cast<DWORD>(frame.sampleRate);
    mp3.wfx.nAvgBytesPerSec = static_cast<DWORD>(frame.bitrate / 8);
    mp3.wfx.nBlockAlign = 1;
    mp3.wfx.wBitsPerSample = 0;
    mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    mp3.wID = MPEGLAYER3_ID_MPEG;
    mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    mp3.nBlockSize = static_cast<WORD>(frame.bytes);
    mp3.nFramesPerBlock = 1;
    mp3.nCodecDelay = 0;

    // Same rate and channels as the MP3: the codec only decodes, and decodeMore doubles mono.
    WAVEFORMATEX pcm = {};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = static_cast<WORD>(frame.channels);
    pcm.nSamplesPerSec = static_cast<DWORD>(frame.sampleRate);
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = static_cast<WORD>(2 * frame.channels);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;

    const MMRESULT opened =
        acmStreamOpen(&stream_, nullptr, reinterpret_cast<WAVEFORMATEX*>(&mp3), &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME);
    if (opened != MMSYSERR_NOERROR) {
        stream_ = nullptr;
        reason = "cannot be decoded: the system's MP3 codec refused it (error " + std::to_string(opened) + ")";
        return false;
    }

    // With LAME's tag the track starts after the encoder's delay and the decoder's, and ends
    // before the padding; without it, nothing tells them, and every sample decoded is the track's.
    if (start_.encoderDelay >= 0)
        toSkip_ = start_.encoderDelay + mp3DecoderDelay;
    // 100 frames of 1152 samples with a delay of 576 and a padding of 1000 leave 113,624. Held at
    // 0 or more, since read takes a negative remaining_ as no limit.
    if (start_.frames >= 0 && start_.encoderDelay >= 0)
        remaining_ = std::max<std::int64_t>(0, start_.frames * frame.samples - start_.encoderDelay - start_.padding);
    return true;
}

bool Mp3Decoder::fill()
{
    if (fileEnded_)
        return false;
    // Drops consumed bytes, so that the buffer keeps only the unread tail and the new block.
    if (used_ > 0) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(used_, bytes_.size())));
        used_ = 0;
    }
    const std::size_t had = bytes_.size();
    bytes_.resize(had + readBlock);
    const std::size_t got = std::fread(bytes_.data() + had, 1, readBlock, file_);
    bytes_.resize(had + got);
    // A short read does not end the file; the next one, which gives nothing, does.
    if (got == 0)
        fileEnded_ = true;
    return got > 0;
}

bool Mp3Decoder::decodeMore()
{
    if (streamEnded_)
        return false;
    // Whole frames of the stream, found again after whatever lies between them (tags, junk).
    source_.clear();
    int frames = 0;
    while (frames < framesPerConversion) {
        Mp3Frame frame;
        // Looks ahead far enough that a frame is not taken for cut short merely because the buffer
        // ran low; at the file's end fill sets fileEnded_ and the retries stop.
        if (bytes_.size() - used_ < 4 + 2048 && !fileEnded_) {
            fill();
            continue;
        }
        if (bytes_.size() - used_ < 4)
            break;
        // Anything that is no frame, or has another rate than the codec was opened for, is passed
        // over a byte at a time.
        if (!parseMp3Frame(bytes_.data() + used_, bytes_.size() - used_, frame) ||
            frame.sampleRate != start_.frame.sampleRate) {
            ++used_;
            continue;
        }
        if (bytes_.size() - used_ < static_cast<std::size_t>(frame.bytes))
            break; // cut short: the file's end
        source_.insert(source_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(used_),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(used_ + static_cast<std::size_t>(frame.bytes)));
        used_ += static_cast<std::size_t>(frame.bytes);
        ++frames;
    }
    // After exactly 128 frames, a third call gathers none and still converts once, with the end
    // flag, to draw out what the codec holds.
    const bool last = frames < framesPerConversion;

    // Each frame gives at most its samples; the codec may give those it held back from the
    // frames before, too.
    const int channels = start_.frame.channels;
    pcm_.resize(static_cast<std::size_t>((frames + 4) * start_.frame.samples * channels));
    // Keeps data() a valid pointer when no frame was found; sourceBytes stays 0 then.
    source_.resize(std::max<std::size_t>(source_.size(), 1));
    const DWORD sourceBytes = frames > 0 ? static_cast<DWORD>(source_.size()) : 0;
    // What the codec does not take in one conversion (its output was full) is given again.
    DWORD taken = 0;
    std::size_t count = 0;
    do {
        ACMSTREAMHEADER header = {};
        header.cbStruct = sizeof header;
        header.pbSrc = source_.data() + taken;
        header.cbSrcLength = sourceBytes - taken;
        // Worked out anew each round, since the resize below can move pcm_.
        header.pbDst = reinterpret_cast<LPBYTE>(pcm_.data() + count * static_cast<std::size_t>(channels));
        header.cbDstLength = static_cast<DWORD>((pcm_.size() - count * static_cast<std::size_t>(channels)) * 2);
        if (acmStreamPrepareHeader(stream_, &header, 0) != MMSYSERR_NOERROR) {
            streamEnded_ = true;
            return false;
        }
        const DWORD flags = last ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
        const MMRESULT converted = acmStreamConvert(stream_, &header, flags);
        acmStreamUnprepareHeader(stream_, &header, 0);
        if (converted != MMSYSERR_NOERROR) {
            streamEnded_ = true;
            return false;
        }
        taken += header.cbSrcLengthUsed;
        count += header.cbDstLengthUsed / static_cast<DWORD>(2 * channels);
        // Leaves room for at least one more frame's samples in the next conversion.
        if (count * static_cast<std::size_t>(channels) + static_cast<std::size_t>(start_.frame.samples * channels) > pcm_.size())
            pcm_.resize(pcm_.size() * 2);
        // No progress either way: going on would loop for ever.
        if (header.cbSrcLengthUsed == 0 && header.cbDstLengthUsed == 0)
            break;
    } while (taken < sourceBytes);
    if (last)
        streamEnded_ = true;

    if (pendingUsed_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(2 * pendingUsed_));
        pendingUsed_ = 0;
    }
    // toSkip_ carries over between calls: at 1105, a first 1152 lose 1105 and keep 47.
    for (std::size_t i = 0; i < count; ++i) {
        if (toSkip_ > 0) {
            --toSkip_;
            continue;
        }
        const std::int16_t left = pcm_[i * static_cast<std::size_t>(channels)];
        pending_.push_back(left);
        pending_.push_back(channels == 2 ? pcm_[i * 2 + 1] : left);
    }
    return true;
}

int Mp3Decoder::read(std::int16_t* stereo, int frames)
{
    int given = 0;
    while (given < frames && remaining_ != 0) {
        const std::size_t available = pending_.size() / 2 - pendingUsed_;
        if (available == 0) {
            // May succeed with nothing queued, as when all of it was skipped, so the loop looks
            // again.
            if (!decodeMore())
                break;
            continue;
        }
        std::int64_t take = std::min<std::int64_t>(static_cast<std::int64_t>(available), frames - given);
        if (remaining_ > 0)
            take = std::min(take, remaining_);
        std::memcpy(stereo + 2 * given, pending_.data() + 2 * pendingUsed_, static_cast<std::size_t>(take) * 4);
        pendingUsed_ += static_cast<std::size_t>(take);
        given += static_cast<int>(take);
        if (remaining_ > 0)
            remaining_ -= take;
    }
    return given;
}

} // namespace tovrel
