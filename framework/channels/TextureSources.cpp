#include "channels/TextureSources.h"

#include <algorithm>

namespace tovrel {

namespace {

const char* const mediaPrefix = "/media/a/";

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string asFolder(std::string folder)
{
    if (!folder.empty() && !isSeparator(folder.back()))
        folder += '\\';
    return folder;
}

bool isAbsolute(const std::string& path)
{
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && isSeparator(path[0]));
}

// \\.\ names devices and \\?\ passes a path to the system unchecked; neither is a texture file.
bool isDevicePath(const std::string& path)
{
    return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && (path[2] == '.' || path[2] == '?') &&
           isSeparator(path[3]);
}

// \\server\share\...: opening it would make Windows sign in to whatever host a downloaded project
// names, with the user's credentials.
bool isNetworkPath(const std::string& path)
{
    return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

} // namespace

bool locateTextureSource(const std::string& source, const TextureSources& sources, TextureLocation& location,
                         std::string& reason)
{
    location = TextureLocation();
    if (source.empty()) {
        reason = "is empty: the input names no file";
        return false;
    }
    if (source.compare(0, std::char_traits<char>::length(mediaPrefix), mediaPrefix) == 0) {
        const std::string name = source.substr(std::char_traits<char>::length(mediaPrefix));
        if (name.empty() || name == "." || name == ".." ||
            name.find_first_of("/\\:") != std::string::npos) {
            reason = "is not the name of a media file";
            return false;
        }
        location.media = true;
        location.name = name;
        for (const std::string& folder : sources.mediaFolders)
            location.folders.push_back(asFolder(folder));
        location.folders.push_back(sources.projectFolder + "media\\");
        location.folders.push_back("Content\\Media\\");
        for (const std::string& folder : location.folders)
            location.candidates.push_back(folder + name);
        return true;
    }

    std::string path = source;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (isDevicePath(path)) {
        reason = "is a device path, not a file's";
        return false;
    }
    if (isNetworkPath(path)) {
        reason = "is a network path; textures are read from this computer's disks";
        return false;
    }
    location.name = path.substr(path.find_last_of('\\') + 1);
    location.candidates.push_back(isAbsolute(path) ? path : sources.projectFolder + path);
    return true;
}

std::string missingMediaMessage(const TextureLocation& location)
{
    std::string folders;
    for (std::size_t i = 0; i < location.folders.size(); ++i) {
        if (i > 0)
            folders += i + 1 == location.folders.size() ? " and " : ", ";
        folders += "\"" + location.folders[i] + "\"";
    }
    return "Cannot find texture \"" + location.name + "\": it is in none of " + folders + ".";
}

} // namespace tovrel
