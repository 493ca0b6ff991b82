#include "base/PathNames.h"

#include <cctype>
#include <windows.h>

namespace tovrel {

bool isPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool isAbsolutePath(const std::string& path)
{
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && isPathSeparator(path[0]));
}

bool isNetworkPath(const std::string& path)
{
    return path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]);
}

bool isDevicePath(const std::string& path)
{
    return path.size() >= 4 && isNetworkPath(path) && (path[2] == '.' || path[2] == '?') && isPathSeparator(path[3]);
}

std::string fullPathName(const std::string& path)
{
    std::string full(MAX_PATH, '\0');
    DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length >= full.size()) {
        full.assign(length, '\0');
        length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    }
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    return full;
}

std::string lowerCaseExtension(const std::string& path)
{
    const std::string::size_type dot = path.find_last_of(".\\/:");
    if (dot == std::string::npos || path[dot] != '.')
        return std::string();
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace tovrel
