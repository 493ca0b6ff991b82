#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// How reading a file whole ended. Each reader words these its own way.
enum class FileRead {
    ok,
    missing,    // nothing of that name, or its folder is not there
    folder,     // a folder of that name
    notAFile,   // a device (NUL, CON, COM1) or a pipe, whose reading may never end
    unopenable, // there, but it could not be opened (no permission, a bad name)
    unreadable, // opened, but its size or contents could not be read, or it stayed locked
    tooLarge,   // larger than the limit given
};

// Reads a file whole, byte for byte, up to `maxSize` bytes. It is opened with full sharing, so
// that an editor or a painting program may write, rename or delete it meanwhile; a sharing or
// lock violation (a program that locks the file while it saves) is waited out for about a second
// before the file counts as unreadable. What has been written when the end is reached is read,
// however the file grew or shrank since it was opened. On any failure `bytes` is left empty.
FileRead readWholeFile(const std::string& path, std::uint64_t maxSize, std::string& bytes);
FileRead readWholeFile(const std::string& path, std::uint64_t maxSize, std::vector<std::uint8_t>& bytes);

// Whether something is there by that name, and if so whether it is a file (not a folder or a
// device), for media looked for in several places.
enum class Presence { missing, notAFile, file };
Presence presenceOf(const std::string& path);

} // namespace tovrel
