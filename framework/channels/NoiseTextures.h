#pragma once

#include "channels/TextureData.h"

#include <string>

namespace tovrel {

// The web playgrounds' standard noise textures, which many shaders read as a source of random
// numbers. When one's file is not at hand, a stand-in is generated in its place: of the same
// size, channels and format, from a fixed seed, so that every run draws the same. The texels are
// the successive outputs of std::mt19937 (the 32-bit Mersenne Twister, whose sequence the C++
// standard fixes) seeded with the first eight hex digits of the file's name read as a number,
// one output a channel, its top 8 bits, in the file's order (texel by texel, channel by channel,
// the top row first).
//
// Blue Noise is not generated at run time: its stand-in is a picture shipped with the program,
// in Content\Media (tools/make-blue-noise.sh makes it by the void-and-cluster method).
//
// RGBA Noise Medium keeps what a common value-noise trick needs: its green and alpha are its red
// and blue moved by (37, 17), so G(x, y) = R(x - 37, y - 17) and A(x, y) = B(x - 37, y - 17),
// modulo 256, rows counted from the top. Only red and blue are drawn from the generator (red,
// then blue, texel by texel).
struct NoiseStandIn {
    const char* title;      // "RGBA Noise Medium"
    const char* namePrefix; // the first hex digits of the file's name
    const char* extension;  // ".png" or ".bin"
    int width;
    int height;
    int depth;
    int channels;
    bool movedCopy; // green and alpha are red and blue moved by (37, 17)
    // The picture in the program's media folder (programMediaFolder) drawn in its place; null for
    // a stand-in generated here.
    const char* picture;
};

// The stand-in for a file of this name (its last path part): one whose name begins with a noise
// texture's hex digits and ends with its extension. Null for every other name.
const NoiseStandIn* findNoiseStandIn(const std::string& fileName);

// The texels of a generated stand-in (one without a picture).
TextureData makeNoiseStandIn(const NoiseStandIn& noise);

// True for the textures that the web playgrounds load with one channel, so that .g and .b read
// 0 (Gray Noise Small and Medium, Bayer, Pebbles): by the file's name, or by the page id of the
// input ("4sf3Rn", as older exports give it; newer ones number their ids).
bool isOneChannelTexture(const std::string& fileName, const std::string& id);

} // namespace tovrel
