#pragma once

#include <array>
#include <string>

namespace tovrel {

// A cube map is six image files named after its first face: NAME.EXT, then NAME_1.EXT to
// NAME_5.EXT beside it. Read unflipped they are the faces +X, -X, +Y, -Y, +Z, -Z in that order.
// The web playgrounds flip every face of a cube map with vflip set, which turns the up face into
// the down one and back: so then _2 is -Y and _3 is +Y. Strings only.

// The six files for `firstFace`, in the order of GL_TEXTURE_CUBE_MAP_POSITIVE_X and on.
std::array<std::string, 6> cubeMapFaceFiles(const std::string& firstFace, bool vflip);

// Which face a cube map's file is, in words ("+X", "-Y"), from its place in cubeMapFaceFiles.
const char* cubeMapFaceName(int face);

} // namespace tovrel
