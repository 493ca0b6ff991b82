#pragma once

#include <string>

namespace tovrel {

// How reading a shader file ended.
enum class SourceRead {
    ok,
    missing,    // the file (or its folder) is not there, or cannot be opened at all
    notAFile,   // a device (NUL, CON, COM1) or a pipe, whose reading may never end
    unreadable, // opened, but its size or contents could not be read, or it stayed locked
    tooLarge,   // larger than the limit: maxShaderSourceSize unless another is given
    holdsNul,   // a NUL byte would cut the source short where the driver reads it
};

// The largest shader file that is read: far beyond any hand-written shader, small enough that a
// binary file picked by mistake is refused before it is loaded whole.
constexpr unsigned long maxShaderSourceSize = 4ul * 1024 * 1024;

// Reads a shader file whole, byte for byte. The file is opened with full sharing, so an editor
// may write, rename or delete it meanwhile; a sharing violation (an editor that locks the file
// while it saves) is retried for about a second before the file counts as unreadable. An empty
// file is read as an empty text. On any failure `text` is left empty. A file larger than
// `maxSize` is tooLarge.
SourceRead readShaderSource(const std::string& path, std::string& text, unsigned long maxSize = maxShaderSourceSize);

// The failure in words, to follow the file's name: "cannot be opened", "holds a NUL byte", ...
const char* describeSourceRead(SourceRead result);

} // namespace tovrel
