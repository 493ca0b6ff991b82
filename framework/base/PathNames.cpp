/*
 * Sorts and splits path names by their characters; only fullPathName() and samePathName() ask the
 * system, with UTF-16 copies. isLiteralPath() settles which characters separate folders, and
 * pathRootLength() relies on that through pastPart() to step over server and share names.
 */
#include "base/PathNames.h"

#include "base/WideText.h"

#include <windows.h>

#include <cctype>

namespace tovrel {

namespace {

bool startsWith(const std::string& path, const char* prefix)
{
    return path.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Past the part of `path` that begins at `from` and the separator after it.
std::string::size_type pastPart(const std::string& path, std::string::size_type from)
{
    const std::string::size_type end = path.find_first_of(pathSeparatorsOf(path), from);
    return end == std::string::npos ? path.size() : end + 1;
}

} // namespace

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

bool isLiteralPath(const std::string& path)
{
    return startsWith(path, "\\\\?\\") || startsWith(path, "\\\\.\\");
}

const char* pathSeparatorsOf(const std::string& path)
{
    return isLiteralPath(path) ? "\\" : "\\/";
}

// The order of the tests matters: a literal path also passes isNetworkPath(). In
// "\\server\share\a" the first pastPart() goes from 2 to 9 and the second to 15, just past the
// share's separator.
std::string::size_type pathRootLength(const std::string& path)
{
    if (isLiteralPath(path))
        return startsWith(path, "\\\\?\\UNC\\") ? pastPart(path, pastPart(path, 8)) : pastPart(path, 4);
    if (isNetworkPath(path))
        return pastPart(path, pastPart(path, 2));
    // "C:\a" gives 3, but "C:a", relative to the drive's current folder, gives 2.
    if (path.size() >= 2 && path[1] == ':')
        return path.size() > 2 && isPathSeparator(path[2]) ? 3 : 2;
    return !path.empty() && isPathSeparator(path[0]) ? 1 : 0;
}

std::string folderOf(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fullPathName(const std::string& path)
{
    const std::wstring name = wideText(path);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    // When the buffer is too small the call returns the size needed, terminating null included;
    // otherwise the length without it. Hence a length equal to the size also means another try.
    if (length >= full.size()) {
        full.assign(length, L'\0');
        length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    }
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    return utf8Text(full);
}

bool samePathName(const std::string& a, const std::string& b)
{
    return lstrcmpiW(wideText(a).c_str(), wideText(b).c_str()) == 0;
}

std::string lowerCaseExtension(const std::string& path)
{
    // Separators and the colon are searched for too, so that a folder's dot is not taken: "a.b\c"
    // stops at the backslash and has no extension.
    const std::string::size_type dot = path.find_last_of(".\\/:");
    if (dot == std::string::npos || path[dot] != '.')
        return std::string();
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace tovrel
