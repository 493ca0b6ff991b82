/*
 * Loads a shader's text through readWholeFile, folds the ways that can fail into fewer results,
 * and gives words for each. The text is searched for NUL bytes only after a successful read.
 */
#include "ShaderSource.h"

#include "base/FileRead.h"

#include <cstring>

namespace tovrel {

SourceRead readShaderSource(const std::string& path, std::string& text, unsigned long maxSize)
{
    switch (readWholeFile(path, maxSize, text)) {
    case FileRead::ok:
        break;
    case FileRead::missing:
    case FileRead::folder:
    case FileRead::unopenable:
        return SourceRead::missing;
    case FileRead::notAFile:
        // A project names its pass files: a name such as CON or a pipe's opens a device, not a file.
        return SourceRead::notAFile;
    case FileRead::unreadable:
        return SourceRead::unreadable;
    case FileRead::tooLarge:
        return SourceRead::tooLarge;
    }
    // The search covers the text's full length, so a NUL in the last byte counts too; an empty
    // text has nothing to search and is ok.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        text.clear();
        return SourceRead::holdsNul;
    }
    return SourceRead::ok;
}

const char* describeSourceRead(SourceRead result)
{
    switch (result) {
    case SourceRead::ok:
        return "was read";
    case SourceRead::missing:
        return "cannot be opened";
    case SourceRead::notAFile:
        return "is not a file";
    case SourceRead::unreadable:
        return "cannot be read";
    case SourceRead::tooLarge:
        return "is larger than 4 MiB";
    case SourceRead::holdsNul:
        return "holds a NUL byte";
    }
    // Reached only by a value outside the enumerators.
    return "cannot be read";
}

} // namespace tovrel
