/*
 * Opens a sound file and picks its decoder by the first bytes: "OggS" means Vorbis, and everything
 * else is tried as MP3.
 */
#include "audio/AudioFileDecoder.h"

#include "audio/Mp3Decoder.h"
#include "audio/VorbisDecoder.h"
#include "base/WideText.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace tovrel {

namespace {

// Enough of a file's start to find an MP3 stream behind a tag of pictures.
const std::size_t headBytes = 256 * 1024;

} // namespace

std::unique_ptr<AudioFileDecoder> AudioFileDecoder::open(const std::string& path, std::string& reason)
{
    std::FILE* file = _wfopen(wideText(path).c_str(), L"rb");
    if (file == nullptr) {
        reason = "cannot be read";
        return nullptr;
    }
    std::vector<std::uint8_t> head(headBytes);
    // A file shorter than the buffer leaves only the bytes it has.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    if (head.empty()) {
        std::fclose(file);
        reason = "is empty";
        return nullptr;
    }
    if (head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0) {
        std::rewind(file);
        std::unique_ptr<VorbisDecoder> vorbis(new VorbisDecoder);
        // This function no longer closes the file from here on, so the decoder's open has to take
        // charge of it even when it fails.
        if (!vorbis->open(file, reason))
            return nullptr;
        return std::unique_ptr<AudioFileDecoder>(vorbis.release());
    }
    // Unlike Vorbis, which starts again at byte 0, MP3 gets the head with the file standing just
    // after it.
    std::unique_ptr<Mp3Decoder> mp3(new Mp3Decoder);
    if (!mp3->open(file, head, reason))
        return nullptr;
    return std::unique_ptr<AudioFileDecoder>(mp3.release());
}

} // namespace tovrel
