#include "audio/Mp3Frames.h"

#include <cstring>

namespace tovrel {

namespace {

// Layer III bitrates in kbit/s by index, for MPEG 1 and for MPEG 2 and 2.5.
const int bitratesMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
const int bitratesMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
const int ratesMpeg1[3] = {44100, 48000, 32000};

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// An ID3v2 tag's whole size, header and footer included; 0 when `data` does not start with one.
std::size_t id3v2Size(const std::uint8_t* data, std::size_t size)
{
    if (size < 10 || std::memcmp(data, "ID3", 3) != 0 || ((data[6] | data[7] | data[8] | data[9]) & 0x80) != 0)
        return 0;
    // A "synchsafe" size: seven bits a byte.
    const std::size_t body = (static_cast<std::size_t>(data[6]) << 21) | (static_cast<std::size_t>(data[7]) << 14) |
                             (static_cast<std::size_t>(data[8]) << 7) | data[9];
    return 10 + body + ((data[5] & 0x10) != 0 ? 10 : 0);
}

// The first frame's own header, if it has one: Xing or Info (with LAME's tag after it), or VBRI.
void readInfoFrame(const std::uint8_t* frame, std::size_t available, Mp3Start& start)
{
    const std::size_t xing = 4 + static_cast<std::size_t>(start.frame.sideInfoBytes);
    if (available >= xing + 8 && (std::memcmp(frame + xing, "Xing", 4) == 0 || std::memcmp(frame + xing, "Info", 4) == 0)) {
        start.infoFrame = true;
        const std::uint32_t flags = bigEndian32(frame + xing + 4);
        std::size_t at = xing + 8;
        if ((flags & 1) != 0 && available >= at + 4) {
            start.frames = bigEndian32(frame + at);
            at += 4;
        }
        at += (flags & 2) != 0 ? 4 : 0;   // the stream's bytes
        at += (flags & 4) != 0 ? 100 : 0; // the table for seeking
        at += (flags & 8) != 0 ? 4 : 0;   // the quality
        // LAME's tag: a 9-byte encoder name, 12 bytes of settings, then the delay and the padding
        // in 12 bits each.
        if (available >= at + 24 && (std::memcmp(frame + at, "LAME", 4) == 0 || std::memcmp(frame + at, "Lavc", 4) == 0 ||
                                      std::memcmp(frame + at, "Lavf", 4) == 0)) {
            const std::uint8_t* gap = frame + at + 21;
            start.encoderDelay = (gap[0] << 4) | (gap[1] >> 4);
            start.padding = ((gap[1] & 0x0F) << 8) | gap[2];
        }
        return;
    }
    // Fraunhofer's header lies 32 bytes after the frame's header, whatever the side information.
    if (available >= 36 + 18 && std::memcmp(frame + 36, "VBRI", 4) == 0) {
        start.infoFrame = true;
        start.frames = bigEndian32(frame + 36 + 14);
    }
}

} // namespace

bool parseMp3Frame(const std::uint8_t* data, std::size_t available, Mp3Frame& frame)
{
    if (available < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return false;
    const int version = (data[1] >> 3) & 3; // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
    const int layer = (data[1] >> 1) & 3;   // 1 is Layer III
    const int bitrateIndex = data[2] >> 4;
    const int rateIndex = (data[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    const bool mpeg1 = version == 3;
    frame.sampleRate = ratesMpeg1[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
    frame.channels = (data[3] >> 6) == 3 ? 1 : 2;
    frame.bitrate = (mpeg1 ? bitratesMpeg1 : bitratesMpeg2)[bitrateIndex] * 1000;
    frame.samples = mpeg1 ? 1152 : 576;
    const int padding = (data[2] >> 1) & 1;
    frame.bytes = (mpeg1 ? 144 : 72) * frame.bitrate / frame.sampleRate + padding;
    frame.sideInfoBytes = mpeg1 ? (frame.channels == 1 ? 17 : 32) : (frame.channels == 1 ? 9 : 17);
    return true;
}

bool findMp3Start(const std::uint8_t* data, std::size_t size, Mp3Start& start, std::string& reason)
{
    start = Mp3Start();
    std::size_t at = id3v2Size(data, size);
    for (; at + 4 <= size; ++at) {
        Mp3Frame frame;
        if (!parseMp3Frame(data + at, size - at, frame))
            continue;
        // A header that another of the same stream follows, or the bytes' end: not sound data that
        // happens to look like one.
        const std::size_t next = at + static_cast<std::size_t>(frame.bytes);
        Mp3Frame second;
        if (next + 4 <= size &&
            !(parseMp3Frame(data + next, size - next, second) && second.sampleRate == frame.sampleRate))
            continue;
        start.firstFrame = at;
        start.frame = frame;
        readInfoFrame(data + at, size - at, start);
        return true;
    }
    reason = "is not an MP3 or Ogg Vorbis file";
    return false;
}

} // namespace tovrel
