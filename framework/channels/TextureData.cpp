#include "channels/TextureData.h"

#include <algorithm>

namespace tovrel {

void flipRows(TextureData& image)
{
    const std::size_t stride = static_cast<std::size_t>(image.width) * texelBytes(image);
    std::uint8_t* top = image.bytes.data();
    std::uint8_t* bottom = top + stride * (image.height - 1);
    for (; top < bottom; top += stride, bottom -= stride)
        std::swap_ranges(top, top + stride, bottom);
}

void keepFirstChannel(TextureData& image)
{
    const std::size_t texels = static_cast<std::size_t>(image.width) * image.height * image.depth;
    const int step = image.channels;
    for (std::size_t i = 0; i < texels; ++i)
        image.bytes[i] = image.bytes[i * step];
    image.bytes.resize(texels);
    image.channels = 1;
}

namespace {

// Where the texels of a side of `to` texels sample a side of `from`: two texels and the weight of
// the second.
struct Tap {
    int first;
    int second;
    float weight;
};

std::vector<Tap> tapsOf(int from, int to)
{
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        // Never below 0, since `from` is at least `to`.
        const float at = (static_cast<float>(i) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f;
        const int first = static_cast<int>(at);
        taps[static_cast<std::size_t>(i)] = {first, std::min(first + 1, from - 1), at - static_cast<float>(first)};
    }
    return taps;
}

} // namespace

TextureData halvedImage(const TextureData& image)
{
    TextureData half;
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    half.channels = image.channels;
    half.bytes.resize(static_cast<std::size_t>(half.width) * half.height * half.channels);
    const std::vector<Tap> columns = tapsOf(image.width, half.width);
    const std::vector<Tap> rows = tapsOf(image.height, half.height);
    const std::size_t stride = static_cast<std::size_t>(image.width) * image.channels;
    std::uint8_t* out = half.bytes.data();
    for (const Tap& row : rows) {
        const std::uint8_t* lower = image.bytes.data() + stride * static_cast<std::size_t>(row.first);
        const std::uint8_t* upper = image.bytes.data() + stride * static_cast<std::size_t>(row.second);
        for (const Tap& column : columns) {
            const std::size_t left = static_cast<std::size_t>(column.first) * image.channels;
            const std::size_t right = static_cast<std::size_t>(column.second) * image.channels;
            for (int c = 0; c < image.channels; ++c) {
                const float below = lower[left + c] + (lower[right + c] - lower[left + c]) * column.weight;
                const float above = upper[left + c] + (upper[right + c] - upper[left + c]) * column.weight;
                *out++ = static_cast<std::uint8_t>(below + (above - below) * row.weight + 0.5f);
            }
        }
    }
    return half;
}

} // namespace tovrel
