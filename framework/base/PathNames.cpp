#include "base/PathNames.h"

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

} // namespace tovrel
