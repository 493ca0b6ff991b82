#pragma once

#include <cstdint>
#include <vector>

namespace tovrel {

// The most memory one texture may take decoded: far beyond any texture a shader reads, and small
// enough that a file claiming a huge size is refused before anything of that size is allocated.
constexpr std::uint64_t maxTextureBytes = 256ull * 1024 * 1024;

enum class TexelType { unsignedByte, float32 };

// A texture's texels in memory, as they are handed to the driver: x fastest, then y, then z, rows
// packed without padding. A 2D image comes from its decoder with the file's top row first.
struct TextureData {
    int width = 0;
    int height = 0;
    int depth = 1;
    int channels = 4; // 1 to 4: R, RG, RGB, RGBA
    TexelType type = TexelType::unsignedByte;
    std::vector<std::uint8_t> bytes;
};

// The bytes of one texel.
inline int texelBytes(const TextureData& data)
{
    return data.channels * (data.type == TexelType::float32 ? 4 : 1);
}

// Turns a 2D image upside down: the last row becomes row 0.
void flipRows(TextureData& image);

// Keeps the first channel of each texel of an 8-bit image and drops the others.
void keepFirstChannel(TextureData& image);

} // namespace tovrel
