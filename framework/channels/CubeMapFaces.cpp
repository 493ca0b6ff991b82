/*
 * Derives the six file names of a cube map from the first by text alone, and names a face by its
 * index in that list.
 */
#include "channels/CubeMapFaces.h"

namespace tovrel {

// "a/sky.png" splits into "a/sky" and ".png", giving "a/sky_1.png" and on. In "v1.2/sky" the dot
// lies before the name, so the extension is empty. Without a separator, npos + 1 wraps to 0, the
// start of the text.
std::array<std::string, 6> cubeMapFaceFiles(const std::string& firstFace, bool vflip)
{
    // The extension is that of the file's own name, not a dot in a folder's.
    const std::string::size_type nameStart = firstFace.find_last_of("\\/") + 1;
    std::string::size_type dot = firstFace.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = firstFace.size();
    const std::string stem = firstFace.substr(0, dot);
    const std::string extension = firstFace.substr(dot);

    std::array<std::string, 6> files;
    files[0] = firstFace;
    for (int n = 1; n < 6; ++n)
        files[n] = stem + "_" + std::to_string(n) + extension;
    // Position 2 is still +Y, but now holds the _3 file.
    if (vflip)
        files[2].swap(files[3]);
    return files;
}

const char* cubeMapFaceName(int face)
{
    static const char* const names[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    return face >= 0 && face < 6 ? names[face] : "?";
}

} // namespace tovrel
