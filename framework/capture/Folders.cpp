#include "capture/Folders.h"

#include "base/SystemError.h"

#include <windows.h>

namespace tovrel {

namespace {

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool startsWith(const std::string& path, const char* prefix)
{
    return path.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// "\\?\" and "\\.\" paths go to the file system as they are: "/" is no separator in them.
bool isLiteral(const std::string& path)
{
    return startsWith(path, "\\\\?\\") || startsWith(path, "\\\\.\\");
}

const char* separatorsOf(const std::string& path)
{
    return isLiteral(path) ? "\\" : "\\/";
}

// Past the part of `path` that begins at `from` and the separator after it.
std::string::size_type pastPart(const std::string& path, std::string::size_type from)
{
    const std::string::size_type end = path.find_first_of(separatorsOf(path), from);
    return end == std::string::npos ? path.size() : end + 1;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

std::string::size_type folderRootLength(const std::string& path)
{
    if (isLiteral(path))
        return startsWith(path, "\\\\?\\UNC\\") ? pastPart(path, pastPart(path, 8)) : pastPart(path, 4);
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]))
        return pastPart(path, pastPart(path, 2));
    if (path.size() >= 2 && path[1] == ':')
        return path.size() > 2 && isSeparator(path[2]) ? 3 : 2;
    return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

bool createFolders(const std::string& path, std::string& error)
{
    if (isFolder(path))
        return true;
    // Each missing folder from the top down, after the drive, share or root.
    const char* separators = separatorsOf(path);
    for (std::string::size_type start = folderRootLength(path); start < path.size();) {
        std::string::size_type end = path.find_first_of(separators, start);
        if (end == std::string::npos)
            end = path.size();
        // A doubled separator names no folder.
        if (end > start) {
            const std::string folder = path.substr(0, end);
            if (!isFolder(folder) && !CreateDirectoryA(folder.c_str(), nullptr)) {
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
