/*
 * Finds a noise texture by file name in a fixed table and fills its texels from a generator seeded
 * out of the same table row. A caller first gets a row from findNoiseStandIn, then passes it to
 * makeNoiseStandIn if the row has no picture. A separate table decides which files or page ids
 * count as one-channel. Nothing is remembered between calls, so the same row gives the same
 * texels.
 */
#include "channels/NoiseTextures.h"

#include <cstdlib>
#include <random>

namespace tovrel {

namespace {

const NoiseStandIn standIns[] = {
    {"RGBA Noise Small", "3083c722", ".png", 64, 64, 1, 4, false, nullptr},
    {"RGBA Noise Medium", "f735bee5", ".png", 256, 256, 1, 4, true, nullptr},
    {"Gray Noise Small", "0a405623", ".png", 64, 64, 1, 1, false, nullptr},
    {"Gray Noise Medium", "0c7bf5fe", ".png", 256, 256, 1, 1, false, nullptr},
    {"Grey Noise3D", "27012b4e", ".bin", 32, 32, 32, 1, false, nullptr},
    {"RGBA Noise3D", "aea6b99d", ".bin", 32, 32, 32, 4, false, nullptr},
    {"Blue Noise", "cb49c003", ".png", 1024, 1024, 1, 4, false, "blue-noise.png"},
};

struct OneChannelTexture {
    const char* fileName;
    const char* pageId;
};

const OneChannelTexture oneChannelTextures[] = {
    {"0a40562379b63dfb89227e6d172f39fdce9022cba76623f1054a2c83d6c0ba5d.png", "4sf3Rn"}, // Gray Noise Small
    {"0c7bf5fe9462d5bffbd11126e82908e39be3ce56220d900f633d58fb432e56f5.png", "4dXGzn"}, // Gray Noise Medium
    {"85a6d68622b36995ccb98a89bbb119edf167c914660e4450d313de049320005c.png", "Xdf3zn"}, // Bayer
    {"ad56fba948dfba9ae698198c109e71f118a54d209c0ea50d77ea546abad89c57.png", "4sf3Rr"}, // Pebbles
};

// The moved copy of RGBA Noise Medium's red and blue in its green and alpha.
const int shiftX = 37;
const int shiftY = 17;

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::uint8_t nextByte(std::mt19937& generator)
{
    // The shift keeps the top byte: an output of 0xAB12CD34 gives 0xAB.
    return static_cast<std::uint8_t>(generator() >> 24);
}

} // namespace

const NoiseStandIn* findNoiseStandIn(const std::string& fileName)
{
    for (const NoiseStandIn& noise : standIns) {
        // A name shorter than eight characters is compared as it is and cannot match. Letter case
        // counts in both tests.
        if (fileName.compare(0, 8, noise.namePrefix) == 0 && endsWith(fileName, noise.extension))
            return &noise;
    }
    return nullptr;
}

TextureData makeNoiseStandIn(const NoiseStandIn& noise)
{
    TextureData data;
    data.width = noise.width;
    data.height = noise.height;
    data.depth = noise.depth;
    data.channels = noise.channels;
    const std::size_t texels = static_cast<std::size_t>(noise.width) * noise.height * noise.depth;
    data.bytes.resize(texels * noise.channels);
    std::mt19937 generator(static_cast<std::mt19937::result_type>(std::strtoul(noise.namePrefix, nullptr, 16)));

    if (!noise.movedCopy) {
        for (std::uint8_t& byte : data.bytes)
            byte = nextByte(generator);
        return data;
    }
    // Red and blue must be in place for the whole image before the second loop, which also reads
    // texels further on: texel (0, 0) takes its green from the red of (219, 239).
    for (std::size_t i = 0; i < texels; ++i) {
        data.bytes[i * 4] = nextByte(generator);
        data.bytes[i * 4 + 2] = nextByte(generator);
    }
    for (int y = 0; y < noise.height; ++y) {
        for (int x = 0; x < noise.width; ++x) {
            // Adding the width keeps the remainder from going negative: x = 5 gives (5 - 37 + 256)
            // % 256 = 224. This holds while the shift is no larger than the side.
            const int fromX = (x - shiftX + noise.width) % noise.width;
            const int fromY = (y - shiftY + noise.height) % noise.height;
            // The index assumes four channels and a depth of 1, as in the one table row that sets
            // movedCopy.
            const std::size_t to = (static_cast<std::size_t>(y) * noise.width + x) * 4;
            const std::size_t from = (static_cast<std::size_t>(fromY) * noise.width + fromX) * 4;
            data.bytes[to + 1] = data.bytes[from];
            data.bytes[to + 3] = data.bytes[from + 2];
        }
    }
    return data;
}

bool isOneChannelTexture(const std::string& fileName, const std::string& id)
{
    for (const OneChannelTexture& texture : oneChannelTextures) {
        // The file name must match in full here, not just by its first eight digits. An empty id
        // is left out of the test, so the name alone decides.
        if (fileName == texture.fileName || (!id.empty() && id == texture.pageId))
            return true;
    }
    return false;
}

} // namespace tovrel
