#include "capture/Folders.h"

#include "base/PathNames.h"
#include "base/SystemError.h"
#include "base/WideText.h"

#include <windows.h>

namespace tovrel {

namespace {

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(wideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

bool createFolders(const std::string& path, std::string& error)
{
    if (isFolder(path))
        return true;
    // Each missing folder from the top down, after the drive, share or root.
    const char* separators = pathSeparatorsOf(path);
    for (std::string::size_type start = pathRootLength(path); start < path.size();) {
        std::string::size_type end = path.find_first_of(separators, start);
        if (end == std::string::npos)
            end = path.size();
        // A doubled separator names no folder.
        if (end > start) {
            const std::string folder = path.substr(0, end);
            if (!isFolder(folder) && !CreateDirectoryW(wideText(folder).c_str(), nullptr)) {
                const DWORD reason = GetLastError();
                // Another program may have made it meanwhile.
                if (!isFolder(folder)) {
                    error = "Cannot create the folder \"" + path + "\": " + systemErrorText(reason);
                    return false;
                }
            }
        }
        start = end + 1;
    }
    // A drive or share alone that is not there.
    if (!isFolder(path)) {
        error = "Cannot create the folder \"" + path + "\": " + systemErrorText(GetLastError());
        return false;
    }
    return true;
}

} // namespace tovrel
