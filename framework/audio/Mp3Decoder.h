#pragma once

#include "audio/AudioFileDecoder.h"
#include "audio/Mp3Frames.h"

#include <windows.h>
// After windows.h, which WIN32_LEAN_AND_MEAN keeps from including it.
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstdio>
#include <vector>

namespace tovrel {

// An MP3 file decoded through the Audio Compression Manager's MPEG Layer III codec, frame by frame
// as the file is read: only whole frames of the stream go to the codec, so tags, junk and a frame
// cut short at the end are never decoded. The Xing/Info frame is left out; then LAME's encoder
// delay and the decoder's are dropped from the start and the padding from the end (without LAME's
// tag nothing is dropped), as ffmpeg drops them.
class Mp3Decoder : public AudioFileDecoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // `file` is open at its start, and `head` holds its first bytes, in which the stream begins.
    // Takes the file, closing it when done. False with the reason.
    bool open(std::FILE* file, const std::vector<std::uint8_t>& head, std::string& reason);

    int sampleRate() const override { return start_.frame.sampleRate; }
    int read(std::int16_t* stereo, int frames) override;

private:
    // Feeds the next frames to the codec and takes what it gives into pending_; false at the end.
    bool decodeMore();
    bool fill();

    std::FILE* file_ = nullptr;
    Mp3Start start_;
    HACMSTREAM stream_ = nullptr;
    std::vector<std::uint8_t> bytes_; // read from the file, not yet given to the codec
    std::size_t used_ = 0;            // of bytes_
    bool fileEnded_ = false;
    bool streamEnded_ = false;
    std::vector<std::uint8_t> source_;     // the frames of one conversion
    std::vector<std::int16_t> pcm_;        // its output
    std::vector<std::int16_t> pending_;    // decoded, stereo, not yet read
    std::size_t pendingUsed_ = 0;
    std::int64_t toSkip_ = 0;              // frames still to drop at the start
    std::int64_t remaining_ = -1;          // frames still to give; -1 when the end is the stream's
};

} // namespace tovrel
