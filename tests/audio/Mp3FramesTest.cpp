// MP3 frame headers and the first frame's Xing/Info header with LAME's tag, from bytes made here.

#include "audio/Mp3Frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tovrel;

namespace {

struct HeaderCase {
    const char* name;
    std::uint8_t bytes[4];
    int sampleRate, channels, bitrate, frameBytes, samples, sideInfo;
};

class Mp3Headers : public testing::TestWithParam<HeaderCase> {};

TEST_P(Mp3Headers, Read)
{
    const HeaderCase& c = GetParam();
    Mp3Frame frame;
    ASSERT_TRUE(parseMp3Frame(c.bytes, 4, frame));
    EXPECT_EQ(frame.sampleRate, c.sampleRate);
    EXPECT_EQ(frame.channels, c.channels);
    EXPECT_EQ(frame.bitrate, c.bitrate);
    EXPECT_EQ(frame.bytes, c.frameBytes);
    EXPECT_EQ(frame.samples, c.samples);
    EXPECT_EQ(frame.sideInfoBytes, c.sideInfo);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, Mp3Headers,
    testing::Values(HeaderCase{"Mpeg1_128k_44100_Stereo", {0xFF, 0xFB, 0x90, 0x00}, 44100, 2, 128000, 417, 1152, 32},
                    HeaderCase{"Mpeg1_128k_44100_Padded", {0xFF, 0xFB, 0x92, 0x00}, 44100, 2, 128000, 418, 1152, 32},
                    HeaderCase{"Mpeg1_320k_48000_Mono", {0xFF, 0xFB, 0xE4, 0xC0}, 48000, 1, 320000, 960, 1152, 17},
                    HeaderCase{"Mpeg2_64k_22050_Stereo", {0xFF, 0xF3, 0x80, 0x00}, 22050, 2, 64000, 208, 576, 17},
                    HeaderCase{"Mpeg25_8k_8000_Mono", {0xFF, 0xE3, 0x18, 0xC0}, 8000, 1, 8000, 72, 576, 9}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

TEST(Mp3Headers, WhatIsNoLayerThreeHeaderIsRefused)
{
    const std::uint8_t cases[][4] = {
        {0xFF, 0xFD, 0x90, 0x00}, // Layer II
        {0xFF, 0xEB, 0x90, 0x00}, // the reserved version
        {0xFF, 0xFB, 0x00, 0x00}, // free format: no size can be told
        {0xFF, 0xFB, 0xF0, 0x00}, // the bad bitrate
        {0xFF, 0xFB, 0x9C, 0x00}, // the reserved rate
        {0xFE, 0xFB, 0x90, 0x00}, // no sync
    };
    for (const auto& bytes : cases) {
        Mp3Frame frame;
        EXPECT_FALSE(parseMp3Frame(bytes, 4, frame)) << std::hex << int(bytes[1]) << " " << int(bytes[2]);
    }
}

// A file's start: an ID3v2 tag of `tagBytes`, then `frames` frames of 128 kbit/s at 44.1 kHz, the
// first with an Info header and LAME's tag when `info`.
std::vector<std::uint8_t> fileStart(std::size_t tagBytes, int frames, bool info)
{
    std::vector<std::uint8_t> bytes;
    if (tagBytes > 0) {
        // A tag's body may hold what looks like a frame's sync.
        bytes.assign(tagBytes, 0xFF);
        const std::size_t body = tagBytes - 10;
        const char* id = "ID3";
        for (int i = 0; i < 3; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(id[i]);
        bytes[3] = 4;
        bytes[4] = bytes[5] = 0;
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(6 + i)] = static_cast<std::uint8_t>(body >> (21 - 7 * i) & 0x7F);
    }
    for (int f = 0; f < frames; ++f) {
        const std::size_t at = bytes.size();
        bytes.resize(at + 417, 0);
        const std::uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x00};
        std::memcpy(&bytes[at], header, 4);
        if (f == 0 && info) {
            std::uint8_t* xing = &bytes[at + 4 + 32];
            std::memcpy(xing, "Info", 4);
            xing[7] = 0x0F; // frames, bytes, table, quality
            xing[8 + 2] = 0x01; // 300 frames
            xing[8 + 3] = 0x2C;
            std::uint8_t* lame = xing + 8 + 4 + 4 + 100 + 4;
            std::memcpy(lame, "LAME3.100", 9);
            // A delay of 576 and a padding of 1234, 12 bits each.
            lame[21] = 576 >> 4;
            lame[22] = static_cast<std::uint8_t>((576 & 0xF) << 4 | 1234 >> 8);
            lame[23] = 1234 & 0xFF;
        }
    }
    return bytes;
}

// The stream found in `bytes`, which must hold one.
Mp3Start startOf(const std::vector<std::uint8_t>& bytes)
{
    Mp3Start start;
    std::string reason;
    EXPECT_TRUE(findMp3Start(bytes.data(), bytes.size(), start, reason)) << reason;
    return start;
}

TEST(Mp3Start, TheInfoFrameGivesTheFramesTheDelayAndThePadding)
{
    const Mp3Start start = startOf(fileStart(0, 3, true));
    EXPECT_EQ(start.firstFrame, 0u);
    EXPECT_TRUE(start.infoFrame);
    EXPECT_EQ(start.frames, 300);
    EXPECT_EQ(start.encoderDelay, 576);
    EXPECT_EQ(start.padding, 1234);
}

TEST(Mp3Start, AfterAnId3TagAndWithoutAnInfoFrame)
{
    const Mp3Start start = startOf(fileStart(1000, 3, false));
    EXPECT_EQ(start.firstFrame, 1000u);
    EXPECT_FALSE(start.infoFrame);
    EXPECT_EQ(start.frames, -1);
    EXPECT_EQ(start.encoderDelay, -1);
}

TEST(Mp3Start, JunkThatLooksLikeAHeaderIsPassedOver)
{
    // A lone header with no frame after it where one should be, then the stream.
    std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0xFB, 0x90, 0x00, 0x12, 0x34};
    bytes.resize(600, 0x55);
    const std::vector<std::uint8_t> stream = fileStart(0, 2, false);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    EXPECT_EQ(startOf(bytes).firstFrame, 600u);
}

TEST(Mp3Start, BytesWithoutAStreamAreNoMp3)
{
    const std::string text = "<html>not a sound at all</html>";
    Mp3Start start;
    std::string reason;
    EXPECT_FALSE(findMp3Start(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), start, reason));
    EXPECT_EQ(reason, "is not an MP3 or Ogg Vorbis file");
}

} // namespace
