#pragma once

#include "audio/AudioFileDecoder.h"

#include <cstdio>

struct stb_vorbis;

namespace tovrel {

// An Ogg Vorbis file decoded with stb_vorbis as it is read; more than two channels are mixed down
// to two as stb_vorbis mixes them, one is given to both sides.
class VorbisDecoder : public AudioFileDecoder {
public:
    VorbisDecoder() = default;
    ~VorbisDecoder() override;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // Takes `file`, open at its start, closing it when done. False with the reason.
    bool open(std::FILE* file, std::string& reason);

    int sampleRate() const override { return sampleRate_; }
    int read(std::int16_t* stereo, int frames) override;

private:
    stb_vorbis* vorbis_ = nullptr;
    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
};

} // namespace tovrel
