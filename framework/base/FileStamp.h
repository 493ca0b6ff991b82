#pragma once

#include <windows.h>

#include <string>

namespace tovrel {

// What a save changes in a file, as its folder lists it: whether it is there, its size and its
// last write time. Two stamps that differ mean the file was written, replaced or removed between
// them.
struct FileStamp {
    bool present = false;
    ULONGLONG size = 0;
    FILETIME written = {};
    bool operator==(const FileStamp& other) const
    {
        return present == other.present && size == other.size && CompareFileTime(&written, &other.written) == 0;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The file's stamp, read without opening the file, so that an editor's save never meets a handle
// of ours; not present when nothing of that name can be found.
FileStamp fileStampOf(const std::string& path);

} // namespace tovrel
