#pragma once

#include "channels/TextureData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// Decodes a PNG, JPEG, BMP or GIF file's bytes (the first frame of an animation) through the
// Windows Imaging Component into 8-bit RGBA, top row first, with the file's exact values: no gamma,
// colour profile or premultiplication is applied, as the web playgrounds upload their images.
// (GDI+ would apply a PNG's gAMA chunk on Windows; WIC leaves the values alone.)
//
// The size is checked before the pixels are allocated: an image wider or taller than `maxSide`
// or larger than maxTextureBytes decoded is refused. False with the reason, to follow "it"
// ("is not an image ...", "is corrupt or truncated"), in `reason`.
bool decodeImage(const std::vector<std::uint8_t>& file, int maxSide, TextureData& image, std::string& reason);

} // namespace tovrel
