#include "channels/TextureSources.h"

#include "base/PathNames.h"

#include <algorithm>

namespace tovrel {

namespace {

const char* const mediaPrefix = "/media/a/";

std::string asFolder(std::string folder)
{
    if (!folder.empty() && !isPathSeparator(folder.back()))
        folder += '\\';
    return folder;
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
    location.candidates.push_back(isAbsolutePath(path) ? path : sources.projectFolder + path);
    return true;
}

std::string missingMediaMessage(const TextureLocation& location, const char* noun)
{
    std::string folders;
    for (std::size_t i = 0; i < location.folders.size(); ++i) {
        if (i > 0)
            folders += i + 1 == location.folders.size() ? " and " : ", ";
        folders += "\"" + location.folders[i] + "\"";
    }
    return std::string("Cannot find ") + noun + " \"" + location.name + "\": it is in none of " + folders + ".";
}

} // namespace tovrel
