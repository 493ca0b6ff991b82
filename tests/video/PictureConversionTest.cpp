// The decoders' pictures into a texture's RGBA: known Y'CbCr colours for each matrix and range, the
// chroma's upsampling and edges, odd sizes with padded rows, the row order for vflip, and RGB32.

#include "video/PictureConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace tovrel;

namespace {

// What lies in the padding at the end of rows, and below the planes: read, it would show.
const std::uint8_t padding = 0xEE;

// An NV12 picture with rows `extra` bytes longer than they need, and one more row of padding
// below each plane.
struct Nv12 {
    Nv12(int width, int height, int extra)
        : width(width),
          height(height),
          lumaPitch(width + extra),
          chromaPitch((width + 1) / 2 * 2 + extra),
          luma(static_cast<std::size_t>(lumaPitch) * (height + 1), padding),
          chroma(static_cast<std::size_t>(chromaPitch) * ((height + 1) / 2 + 1), padding)
    {
    }

    std::uint8_t& y(int x, int row) { return luma[static_cast<std::size_t>(row) * lumaPitch + x]; }
    std::uint8_t& cb(int column, int row) { return chroma[static_cast<std::size_t>(row) * chromaPitch + 2 * column]; }
    std::uint8_t& cr(int column, int row) { return chroma[static_cast<std::size_t>(row) * chromaPitch + 2 * column + 1]; }

    void fill(int Y, int Cb, int Cr)
    {
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                y(x, row) = static_cast<std::uint8_t>(Y);
        for (int row = 0; row < (height + 1) / 2; ++row) {
            for (int column = 0; column < (width + 1) / 2; ++column) {
                cb(column, row) = static_cast<std::uint8_t>(Cb);
                cr(column, row) = static_cast<std::uint8_t>(Cr);
            }
        }
    }

    // The RGBA rows, with 4 bytes beyond them that must stay untouched.
    std::vector<std::uint8_t> convert(YCbCrForm form, bool bottomUp) const
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4 + 4, padding);
        nv12ToRgba({luma.data(), lumaPitch}, {chroma.data(), chromaPitch}, width, height, form, bottomUp, rgba.data());
        for (std::size_t i = rgba.size() - 4; i < rgba.size(); ++i)
            EXPECT_EQ(rgba[i], padding) << "written beyond the picture";
        rgba.resize(rgba.size() - 4);
        return rgba;
    }

    int width;
    int height;
    int lumaPitch;
    int chromaPitch;
    std::vector<std::uint8_t> luma;
    std::vector<std::uint8_t> chroma;
};

const YCbCrForm bt601Limited = {false, false};
const YCbCrForm bt601Full = {false, true};
const YCbCrForm bt709Limited = {true, false};
const YCbCrForm bt709Full = {true, true};

struct KnownColour {
    const char* name;
    YCbCrForm form;
    int y, cb, cr;
    int r, g, b;
};

} // namespace

// The primaries and the ends of the range as each form writes them (rounded to whole steps, so
// within one step of the colour), and values beyond the studio range clamped.
TEST(PictureConversion, KnownColoursForEachMatrixAndRange)
{
    const KnownColour colours[] = {
        {"601 studio black", bt601Limited, 16, 128, 128, 0, 0, 0},
        {"601 studio white", bt601Limited, 235, 128, 128, 255, 255, 255},
        {"601 studio grey", bt601Limited, 126, 128, 128, 128, 128, 128},
        {"601 studio red", bt601Limited, 81, 90, 240, 255, 0, 0},
        {"601 studio green", bt601Limited, 145, 54, 34, 0, 255, 0},
        {"601 studio blue", bt601Limited, 41, 240, 110, 0, 0, 255},
        {"601 studio yellow", bt601Limited, 210, 16, 146, 255, 255, 0},
        {"601 below black", bt601Limited, 0, 128, 128, 0, 0, 0},
        {"601 above white", bt601Limited, 255, 128, 128, 255, 255, 255},
        {"601 full black", bt601Full, 0, 128, 128, 0, 0, 0},
        {"601 full white", bt601Full, 255, 128, 128, 255, 255, 255},
        {"601 full grey", bt601Full, 77, 128, 128, 77, 77, 77},
        {"601 full red", bt601Full, 76, 85, 255, 255, 0, 0},
        {"601 full green", bt601Full, 150, 44, 21, 0, 255, 0},
        {"601 full blue", bt601Full, 29, 255, 107, 0, 0, 255},
        {"709 studio white", bt709Limited, 235, 128, 128, 255, 255, 255},
        {"709 studio red", bt709Limited, 63, 102, 240, 255, 0, 0},
        {"709 studio green", bt709Limited, 173, 42, 26, 0, 255, 0},
        {"709 studio blue", bt709Limited, 32, 240, 118, 0, 0, 255},
        {"709 studio yellow", bt709Limited, 219, 16, 138, 255, 255, 0},
        {"709 full red", bt709Full, 54, 99, 255, 255, 0, 0},
        {"709 full green", bt709Full, 182, 30, 12, 0, 255, 0},
        {"709 full blue", bt709Full, 18, 255, 116, 0, 0, 255},
        {"709 full yellow", bt709Full, 237, 1, 140, 255, 255, 0},
    };
    for (const KnownColour& colour : colours) {
        Nv12 picture(4, 2, 0);
        picture.fill(colour.y, colour.cb, colour.cr);
        const std::vector<std::uint8_t> rgba = picture.convert(colour.form, false);
        for (std::size_t pixel = 0; pixel < rgba.size(); pixel += 4) {
            EXPECT_LE(std::abs(rgba[pixel] - colour.r), 1) << colour.name << ", red of pixel " << pixel / 4;
            EXPECT_LE(std::abs(rgba[pixel + 1] - colour.g), 1) << colour.name << ", green of pixel " << pixel / 4;
            EXPECT_LE(std::abs(rgba[pixel + 2] - colour.b), 1) << colour.name << ", blue of pixel " << pixel / 4;
            EXPECT_EQ(rgba[pixel + 3], 255) << colour.name << ", alpha of pixel " << pixel / 4;
        }
    }
}

// Two chroma samples side by side, then one above the other: the pixels between them blend 3 to
// 1, and those at the edges take the edge's sample. With full-range BT.601, red is
// Y + 1.402 (Cr - 128) and blue Y + 1.772 (Cb - 128).
TEST(PictureConversion, ChromaIsUpsampledBilinearlyUpToTheEdges)
{
    // Cb and Cr of 128, 144, 176 and 192 along the line of pixels.
    const int reds[] = {128, 150, 195, 218};
    const int blues[] = {128, 156, 213, 241};
    for (const bool across : {true, false}) {
        Nv12 picture(across ? 4 : 2, across ? 2 : 4, 3);
        picture.fill(128, 128, 128);
        const int column = across ? 1 : 0;
        const int row = across ? 0 : 1;
        picture.cb(column, row) = 192;
        picture.cr(column, row) = 192;
        const std::vector<std::uint8_t> rgba = picture.convert(bt601Full, false);
        for (int along = 0; along < 4; ++along) {
            for (int aside = 0; aside < 2; ++aside) {
                const int x = across ? along : aside;
                const int row = across ? aside : along;
                const std::size_t at = (static_cast<std::size_t>(row) * picture.width + x) * 4;
                EXPECT_EQ(rgba[at], reds[along]) << (across ? "across" : "down") << ", pixel " << x << ", " << row;
                EXPECT_EQ(rgba[at + 2], blues[along]) << (across ? "across" : "down") << ", pixel " << x << ", " << row;
            }
        }
    }
}

// Sizes odd and even, with rows longer than the picture's: every pixel comes from its own luma, no
// padding is read (neutral chroma everywhere, so the grey is the luma itself), and with bottomUp
// the rows go bottom first.
TEST(PictureConversion, OddSizesPaddedRowsAndRowOrder)
{
    const int sizes[][2] = {{1, 1}, {3, 1}, {1, 3}, {5, 3}, {6, 4}, {7, 6}};
    for (const auto& size : sizes) {
        for (const bool bottomUp : {false, true}) {
            const int width = size[0];
            const int height = size[1];
            Nv12 picture(width, height, 5);
            picture.fill(0, 128, 128);
            for (int row = 0; row < height; ++row)
                for (int x = 0; x < width; ++x)
                    picture.y(x, row) = static_cast<std::uint8_t>(10 + 30 * row + 3 * x);
            const std::vector<std::uint8_t> rgba = picture.convert(bt601Full, bottomUp);
            for (int row = 0; row < height; ++row) {
                const int from = bottomUp ? height - 1 - row : row;
                for (int x = 0; x < width; ++x) {
                    const std::size_t at = (static_cast<std::size_t>(row) * width + x) * 4;
                    const int grey = 10 + 30 * from + 3 * x;
                    EXPECT_EQ(rgba[at], grey) << width << "x" << height << (bottomUp ? " bottom up" : "") << ", pixel "
                                              << x << ", " << row;
                    EXPECT_EQ(rgba[at + 1], grey) << width << "x" << height << ", pixel " << x << ", " << row;
                    EXPECT_EQ(rgba[at + 2], grey) << width << "x" << height << ", pixel " << x << ", " << row;
                    EXPECT_EQ(rgba[at + 3], 255) << width << "x" << height << ", pixel " << x << ", " << row;
                }
            }
        }
    }
}

// RGB32 stored top down and bottom up (a negative pitch from the top row), read in either row
// order: red and blue swapped into place, the unused byte made opaque.
TEST(PictureConversion, Rgb32InEitherStorageAndRowOrder)
{
    const int width = 3;
    const int height = 2;
    const int pitch = width * 4 + 4;
    for (const bool storedBottomUp : {false, true}) {
        for (const bool bottomUp : {false, true}) {
            std::vector<std::uint8_t> memory(static_cast<std::size_t>(pitch) * height, padding);
            const std::ptrdiff_t step = storedBottomUp ? -pitch : pitch;
            std::uint8_t* top = memory.data() + (storedBottomUp ? pitch * (height - 1) : 0);
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < width; ++x) {
                    std::uint8_t* pixel = top + row * step + 4 * x;
                    pixel[0] = static_cast<std::uint8_t>(100 + 10 * row + x); // blue
                    pixel[1] = static_cast<std::uint8_t>(50 + 10 * row + x);  // green
                    pixel[2] = static_cast<std::uint8_t>(10 * row + x);       // red
                    pixel[3] = static_cast<std::uint8_t>(x * 7);              // unused
                }
            }
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
            bgrxToRgba({top, step}, width, height, bottomUp, rgba.data());
            for (int row = 0; row < height; ++row) {
                const int from = bottomUp ? height - 1 - row : row;
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(row) * width + x) * 4];
                    const std::vector<int> seen(pixel, pixel + 4);
                    const std::vector<int> expected = {10 * from + x, 50 + 10 * from + x, 100 + 10 * from + x, 255};
                    EXPECT_EQ(seen, expected) << (storedBottomUp ? "stored bottom up" : "stored top down")
                                              << (bottomUp ? ", read bottom up" : "") << ", pixel " << x << ", " << row;
                }
            }
        }
    }
}
