#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// How reading a texture file ended.
enum class TextureFileRead {
    ok,
    missing,    // nothing of that name, or its folder is not there
    notAFile,   // a folder, a device or a pipe: only files on disk are read
    unreadable, // there, but it could not be opened or read
    tooLarge,   // larger than maxTextureBytes
};

// Reads a file whole, as readWholeFile does: with full sharing, so that a painting program may
// write, rename or delete it meanwhile, and waiting out a lock for about a second. On any failure
// `bytes` is left empty.
TextureFileRead readTextureFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// The failure in words, to follow "it": "is not there", "is larger than 256 MiB", ...
const char* describeTextureFileRead(TextureFileRead result);

} // namespace tovrel
