#pragma once

#include <cstddef>
#include <cstdint>

namespace tovrel {

// The decoders' pictures turned into what a texture takes as it is: RGBA, 4 bytes a pixel with
// alpha 255, rows packed without padding, in the order the texture's rows go up (the picture's top
// row first, or its bottom row first when `bottomUp`, as vflip wants). Plain functions of memory,
// run on the decoding thread for each picture, so that the thread that draws only uploads.

// One plane of a decoded picture as it lies in memory: its top row, and the distance from one row
// to the next below it (negative for a picture stored bottom up).
struct PicturePlane {
    const std::uint8_t* top = nullptr;
    std::ptrdiff_t pitch = 0;
};

// How a picture's Y'CbCr values stand for colours: the matrix (BT.709, else BT.601), and the range
// (full: luma and chroma 0 to 255; else the studio range, luma 16 to 235 and chroma 16 to 240).
struct YCbCrForm {
    bool bt709 = false;
    bool fullRange = false;
};

// An NV12 picture: `luma` of width x height bytes, `chroma` of (width + 1) / 2 x (height + 1) / 2
// pairs of Cb and Cr, each pair for the 2 x 2 pixels whose middle it lies in. The chroma is
// upsampled bilinearly (3/4 of the nearest sample, 1/4 of the next, across and down, the edges
// clamped) and the colours rounded and clamped to 0..255.
void nv12ToRgba(PicturePlane luma, PicturePlane chroma, int width, int height, YCbCrForm form, bool bottomUp,
                std::uint8_t* rgba);

// An RGB32 picture (blue, green, red and one unused byte a pixel).
void bgrxToRgba(PicturePlane picture, int width, int height, bool bottomUp, std::uint8_t* rgba);

} // namespace tovrel
