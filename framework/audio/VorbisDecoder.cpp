/*
 * Streams Ogg Vorbis sound through stb_vorbis: open must succeed before read, and the destructor
 * releases whatever open took.
 */
#include "audio/VorbisDecoder.h"

// The declarations alone; StbVorbis.cpp compiles the decoder.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace tovrel {

VorbisDecoder::~VorbisDecoder()
{
    if (vorbis_ != nullptr)
        stb_vorbis_close(vorbis_);
    if (file_ != nullptr)
        std::fclose(file_);
}

bool VorbisDecoder::open(std::FILE* file, std::string& reason)
{
    // Kept before anything can fail, so the destructor closes the file even when open returns
    // false.
    file_ = file;
    int error = 0;
    // The 0 leaves closing the file to this class.
    vorbis_ = stb_vorbis_open_file(file, 0, &error, nullptr);
    if (vorbis_ == nullptr) {
        reason = "is an Ogg file without a Vorbis stream that can be read (stb_vorbis error " + std::to_string(error) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
    sampleRate_ = static_cast<int>(info.sample_rate);
    if (sampleRate_ <= 0 || info.channels <= 0) {
        reason = "holds a Vorbis stream without sound";
        return false;
    }
    return true;
}

int VorbisDecoder::read(std::int16_t* stereo, int frames)
{
    // The length counts values, not frames: 512 frames ask for 1024. The result is in frames, 0 at
    // the end.
    return stb_vorbis_get_samples_short_interleaved(vorbis_, 2, stereo, 2 * frames);
}

} // namespace tovrel
