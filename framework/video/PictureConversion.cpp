#include "video/PictureConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tovrel {

namespace {

// Colours are worked out in integers, in units of 2^-16 of a step of 0..255 (each comes out as the
// exact value rounded, or at most one step from it), in loops that the compiler turns into vector
// instructions. Pixels are written as whole words, red in the lowest byte: Windows runs
// little-endian on every processor it supports.
const int fractionBits = 16;
const int half = 1 << (fractionBits - 1);
// The chroma of a pixel is made of four samples weighted 9, 3, 3 and 1: 16 times its value.
const int chromaScale = 16;
const int chromaMiddle = 128 * chromaScale;
// Chroma columns converted at a time, with their upsampled rows on the stack.
const int chunk = 64;

// From Y'CbCr to R'G'B' for the matrix's luma weights of red and blue, with the studio range
// stretched to 0..255 unless full.
struct Coefficients {
    int lumaOffset;
    int luma;
    int crToRed;
    int cbToGreen;
    int crToGreen;
    int cbToBlue;
};

Coefficients coefficientsOf(YCbCrForm form)
{
    const double kr = form.bt709 ? 0.2126 : 0.299;
    const double kb = form.bt709 ? 0.0722 : 0.114;
    const double kg = 1.0 - kr - kb;
    const double luma = form.fullRange ? 1.0 : 255.0 / 219.0;
    const double chroma = (form.fullRange ? 1.0 : 255.0 / 224.0) / chromaScale;
    const auto fixed = [](double value) { return static_cast<int>(std::lround(value * (1 << fractionBits))); };
    return {form.fullRange ? 0 : 16,
            fixed(luma),
            fixed(chroma * 2.0 * (1.0 - kr)),
            fixed(chroma * 2.0 * kb * (1.0 - kb) / kg),
            fixed(chroma * 2.0 * kr * (1.0 - kr) / kg),
            fixed(chroma * 2.0 * (1.0 - kb))};
}

std::uint32_t clampToByte(int value)
{
    return static_cast<std::uint32_t>(std::min(std::max(value, 0), 255));
}

const std::uint32_t opaque = 0xff000000u;

// One row of pixels from its luma row and the two chroma rows it lies between: `near`, the one
// whose pixels it is part of, and `far`, the one above or below.
void convertRow(const std::uint8_t* luma, const std::uint8_t* near, const std::uint8_t* far, int width,
                const Coefficients& k, std::uint8_t* rgba)
{
    const int chromaWidth = (width + 1) / 2;
    for (int start = 0; start < chromaWidth; start += chunk) {
        const int count = std::min(chunk, chromaWidth - start);
        // Down: the chroma of columns start - 1 to start + count, 4 times its value, with the
        // columns beyond the picture's edges taken from the edge.
        std::int16_t cb4[chunk + 2];
        std::int16_t cr4[chunk + 2];
        const auto blendDown = [&](int at, int column) {
            cb4[at] = static_cast<std::int16_t>(3 * near[2 * column] + far[2 * column]);
            cr4[at] = static_cast<std::int16_t>(3 * near[2 * column + 1] + far[2 * column + 1]);
        };
        blendDown(0, std::max(start - 1, 0));
        for (int i = 0; i < count; ++i)
            blendDown(i + 1, start + i);
        blendDown(count + 1, std::min(start + count, chromaWidth - 1));

        // Across: each pixel's chroma, 16 times its value, less the middle.
        std::int16_t cb[2 * chunk];
        std::int16_t cr[2 * chunk];
        for (int i = 0; i < count; ++i) {
            cb[2 * i] = static_cast<std::int16_t>(3 * cb4[i + 1] + cb4[i] - chromaMiddle);
            cb[2 * i + 1] = static_cast<std::int16_t>(3 * cb4[i + 1] + cb4[i + 2] - chromaMiddle);
            cr[2 * i] = static_cast<std::int16_t>(3 * cr4[i + 1] + cr4[i] - chromaMiddle);
            cr[2 * i + 1] = static_cast<std::int16_t>(3 * cr4[i + 1] + cr4[i + 2] - chromaMiddle);
        }

        const int first = 2 * start;
        const int pixels = std::min(2 * count, width - first);
        const std::uint8_t* y = luma + first;
        std::uint8_t* out = rgba + static_cast<std::ptrdiff_t>(first) * 4;
        for (int x = 0; x < pixels; ++x) {
            const int l = (y[x] - k.lumaOffset) * k.luma + half;
            const std::uint32_t r = clampToByte((l + k.crToRed * cr[x]) >> fractionBits);
            const std::uint32_t g = clampToByte((l - k.cbToGreen * cb[x] - k.crToGreen * cr[x]) >> fractionBits);
            const std::uint32_t b = clampToByte((l + k.cbToBlue * cb[x]) >> fractionBits);
            const std::uint32_t pixel = r | g << 8 | b << 16 | opaque;
            std::memcpy(out + 4 * x, &pixel, 4);
        }
    }
}

const std::uint8_t* rowOf(PicturePlane plane, int row)
{
    return plane.top + static_cast<std::ptrdiff_t>(row) * plane.pitch;
}

} // namespace

void nv12ToRgba(PicturePlane luma, PicturePlane chroma, int width, int height, YCbCrForm form, bool bottomUp,
                std::uint8_t* rgba)
{
    const Coefficients k = coefficientsOf(form);
    const int chromaHeight = (height + 1) / 2;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const int y = bottomUp ? height - 1 - row : row;
        const int near = y / 2;
        const int far = std::min(std::max(y % 2 == 0 ? near - 1 : near + 1, 0), chromaHeight - 1);
        convertRow(rowOf(luma, y), rowOf(chroma, near), rowOf(chroma, far), width, k, rgba + row * rowBytes);
    }
}

void bgrxToRgba(PicturePlane picture, int width, int height, bool bottomUp, std::uint8_t* rgba)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* from = rowOf(picture, bottomUp ? height - 1 - row : row);
        std::uint8_t* to = rgba + row * rowBytes;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, from + 4 * x, 4);
            pixel = (pixel & 0x0000ff00u) | (pixel >> 16 & 0xffu) | (pixel & 0xffu) << 16 | opaque;
            std::memcpy(to + 4 * x, &pixel, 4);
        }
    }
}

} // namespace tovrel
