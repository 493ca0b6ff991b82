#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tovrel {

// A sound file decoded as it is read, in blocks: 16-bit stereo at the file's own rate (a mono file
// has both sides alike; more channels are mixed down). The first sample given is the track's
// first, and the last its last, as a browser plays the file: for MP3 the encoder's and decoder's
// delay and the encoder's padding are cut off by LAME's tag, as ffmpeg cuts them.
class AudioFileDecoder {
public:
    virtual ~AudioFileDecoder() = default;

    // Opens `path`, an MP3 (through the codec behind acmStreamOpen, which ships with Windows) or an
    // Ogg Vorbis file (stb_vorbis), told apart by their contents. Reads only the file's start.
    // Null with the reason when it cannot be played: "is empty", "is not an MP3 or Ogg Vorbis
    // file", "cannot be read", or what the codec says.
    static std::unique_ptr<AudioFileDecoder> open(const std::string& path, std::string& reason);

    virtual int sampleRate() const = 0;
    // Decodes up to `frames` stereo frames into `stereo`; the count given, 0 at the end. A file
    // cut short ends where its last whole frame or packet ends.
    virtual int read(std::int16_t* stereo, int frames) = 0;
};

} // namespace tovrel
