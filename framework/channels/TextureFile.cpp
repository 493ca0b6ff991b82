/*
 * Reads a texture file through readWholeFile with the size capped at maxTextureBytes, folds the
 * outcome into the fewer cases of TextureFileRead, and words each of those for a message.
 */
#include "channels/TextureFile.h"

#include "base/FileRead.h"
#include "channels/TextureData.h"

namespace tovrel {

TextureFileRead readTextureFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    switch (readWholeFile(path, maxTextureBytes, bytes)) {
    case FileRead::ok:
        return TextureFileRead::ok;
    case FileRead::missing:
        return TextureFileRead::missing;
    case FileRead::folder:
    case FileRead::notAFile:
        // A device's or a pipe's "contents" are no texture, and reading them may never end.
        return TextureFileRead::notAFile;
    case FileRead::unopenable:
    case FileRead::unreadable:
        return TextureFileRead::unreadable;
    case FileRead::tooLarge:
        return TextureFileRead::tooLarge;
    }
    // Reached only by a value that no case names; it counts as a failure, never as ok.
    return TextureFileRead::unreadable;
}

const char* describeTextureFileRead(TextureFileRead result)
{
    switch (result) {
    case TextureFileRead::ok:
        return "was read";
    case TextureFileRead::missing:
        return "is not there";
    case TextureFileRead::notAFile:
        return "is not a file";
    case TextureFileRead::unreadable:
        return "cannot be read";
    case TextureFileRead::tooLarge:
        // The number repeats maxTextureBytes, 256 * 1024 * 1024 bytes, so the two must change
        // together.
        return "is larger than 256 MiB";
    }
    return "cannot be read";
}

} // namespace tovrel
