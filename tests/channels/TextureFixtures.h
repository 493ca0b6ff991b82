#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Texture files made by the tests themselves, byte by byte.

// A PNG of 8-bit RGBA (4 bytes a pixel) or gray (1 byte) pixels, top row first, compressed with
// stored deflate blocks. With `colourChunks` it carries gAMA (gamma 1.0), cHRM and sRGB chunks,
// as the public copies of the playgrounds' noise textures do: a decoder that applies them
// changes the values.
std::vector<std::uint8_t> makePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels,
                                  bool colourChunks = false);

// A PNG whose header claims width x height, followed by no image data.
std::vector<std::uint8_t> makePngHeaderOnly(std::uint32_t width, std::uint32_t height);

// A volume (.bin) file: the header and the texels as given.
std::vector<std::uint8_t> makeVolume(std::uint32_t width, std::uint32_t height, std::uint32_t depth, int channels,
                                     int format, const std::vector<std::uint8_t>& texels);

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
