#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovrel {

// The MPEG audio Layer III stream of an MP3 file, read from its bytes: the frame headers, and the
// first frame's Xing, Info or VBRI header, which is no sound but says how long the track is, with
// LAME's tag inside it giving how many samples the encoder put before the track (its delay) and
// after it (its padding). Bytes only.

struct Mp3Frame {
    int sampleRate = 0;      // 32000 to 48000 for MPEG 1, half for MPEG 2, a quarter for MPEG 2.5
    int channels = 0;        // 1 or 2
    int bitrate = 0;         // bits per second
    int bytes = 0;           // the whole frame, header included
    int samples = 0;         // per channel: 1152 for MPEG 1, 576 for MPEG 2 and 2.5
    int sideInfoBytes = 0;   // after the 4-byte header
};

// The frame whose header starts at `data`; false when the bytes there are not a Layer III header
// (no sync, a reserved version, rate or bitrate, or the free-format bitrate, which no size can be
// told for).
bool parseMp3Frame(const std::uint8_t* data, std::size_t available, Mp3Frame& frame);

struct Mp3Start {
    std::size_t firstFrame = 0; // the offset of the first frame, after an ID3v2 tag
    Mp3Frame frame;             // the first frame's header
    bool infoFrame = false;     // the first frame is a Xing, Info or VBRI header, not sound
    std::int64_t frames = -1;   // the sound frames after it, from that header; -1 when not given
    int encoderDelay = -1;      // from LAME's tag; -1 when there is none
    int padding = -1;
};

// Finds the stream in the first bytes of a file (`size` of them; 64 KiB is plenty): after an ID3v2
// tag, the first frame header that another follows, or that the bytes end after. False with the
// reason ("is not an MP3 file") when there is none.
bool findMp3Start(const std::uint8_t* data, std::size_t size, Mp3Start& start, std::string& reason);

// Samples a standard MP3 decoder puts before the first sample it was given: the delay of its
// synthesis filter bank, which a track's first sample is counted after, as ffmpeg counts it.
const int mp3DecoderDelay = 529;

} // namespace tovrel
