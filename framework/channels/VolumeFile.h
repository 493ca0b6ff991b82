#pragma once

#include "channels/TextureData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// A volume file (.bin) of the web playgrounds: a 20-byte little-endian header, then the texels,
// x fastest, then y, then z:
//     uint32 signature "BIN\0", uint32 width, height, depth, uint8 channels (1 to 4),
//     uint8 layout (unused), uint16 format (0: 8 bits a channel, 10: 32-bit float)
// Strings and bytes only. Checked before anything is allocated: the signature, the format, the
// channels, each side at most `maxSide`, at most maxTextureBytes of texels, and a file of exactly
// the header's size. False with the reason, to follow "it", in `reason`.
bool parseVolume(const std::vector<std::uint8_t>& file, int maxSide, TextureData& volume, std::string& reason);

} // namespace tovrel
