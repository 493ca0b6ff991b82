/*
 * Edits a decoded image in place, swapping rows from both ends or packing it down to one channel.
 */
#include "channels/TextureData.h"

#include <algorithm>

namespace tovrel {

void flipRows(TextureData& image)
{
    const std::size_t stride = static_cast<std::size_t>(image.width) * texelBytes(image);
    std::uint8_t* top = image.bytes.data();
    std::uint8_t* bottom = top + stride * (image.height - 1);
    // With 5 rows, 0 and 4 swap, then 1 and 3; row 2 stays.
    for (; top < bottom; top += stride, bottom -= stride)
        std::swap_ranges(top, top + stride, bottom);
}

void keepFirstChannel(TextureData& image)
{
    const std::size_t texels = static_cast<std::size_t>(image.width) * image.height * image.depth;
    const int step = image.channels;
    // Ascending order matters: i never exceeds i * step, so no texel is overwritten before it is
    // read.
    for (std::size_t i = 0; i < texels; ++i)
        image.bytes[i] = image.bytes[i * step];
    image.bytes.resize(texels);
    image.channels = 1;
}

} // namespace tovrel
