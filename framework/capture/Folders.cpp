#include "capture/Folders.h"

#include "SystemError.h"

#include <windows.h>

namespace tovrel {

namespace {

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

bool createFolders(const std::string& path, std::string& error)
{
    // Each folder from the top down, skipping a drive ("C:") or the root it begins with.
    std::string::size_type end = path.find_first_of("\\/", path.size() > 1 && path[1] == ':' ? 3 : 1);
    for (;;) {
        const std::string folder = path.substr(0, end);
        if (!isFolder(folder) && !CreateDirectoryA(folder.c_str(), nullptr)) {
            const DWORD reason = GetLastError();
            // Another program may have made it meanwhile.
            if (!isFolder(folder)) {
                error = "Cannot create the folder \"" + path + "\": " + systemErrorText(reason);
                return false;
            }
        }
        if (end == std::string::npos || end + 1 >= path.size())
            return true;
        end = path.find_first_of("\\/", end + 1);
    }
}

} // namespace tovrel
