/*
 * Turns a texture's source string into the paths where its file may lie, and words the message for
 * when none has it. A media source yields one candidate for each distinct folder, any other
 * accepted source a single path. The folders recorded on the way are the ones searchedFolders and
 * missingMediaMessage print later.
 */
#include "channels/TextureSources.h"

#include "base/PathNames.h"

#include <algorithm>
#include <cctype>

namespace tovrel {

const char* const programMediaFolder = "Content\\Media\\";

namespace {

const char* const mediaPrefix = "/media/a/";

// File names as Windows compares them, letters in either case alike.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts keep a char above 127 from reaching tolower as a negative value, for
               // which its behaviour is undefined.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string asFolder(std::string folder)
{
    // An empty folder stays empty, since a lone separator would mean the root of the current
    // drive.
    if (!folder.empty() && !isPathSeparator(folder.back()))
        folder += '\\';
    return folder;
}

} // namespace

bool locateTextureSource(const std::string& source, const TextureSources& sources, TextureLocation& location,
                         std::string& reason)
{
    // Cleared first, so that a reused location carries nothing over from an earlier call.
    location = TextureLocation();
    if (source.empty()) {
        reason = "is empty: the input names no file";
        return false;
    }
    if (source.compare(0, std::char_traits<char>::length(mediaPrefix), mediaPrefix) == 0) {
        const std::string name = source.substr(std::char_traits<char>::length(mediaPrefix));
        // The name is appended to each folder below, where a separator, a colon or ".." would lead
        // to another folder or drive: "../a.png" is refused here.
        if (name.empty() || name == "." || name == ".." ||
            name.find_first_of("/\\:") != std::string::npos) {
            reason = "is not the name of a media file";
            return false;
        }
        location.media = true;
        location.name = name;
        std::vector<std::string> folders;
        for (const std::string& folder : sources.mediaFolders)
            folders.push_back(asFolder(folder));
        folders.push_back(sources.projectFolder + "media\\");
        folders.push_back(programMediaFolder);
        // "--media media" beside a project in the working directory is its media\ folder again.
        for (const std::string& folder : folders) {
            // The full name serves the comparison and the message, while the candidate keeps the
            // folder as given. The first of two equal folders stays, which preserves the search
            // order.
            const std::string full = asFolder(fullPathName(folder));
            if (std::none_of(location.folders.begin(), location.folders.end(),
                             [&full](const std::string& seen) { return sameName(seen, full); })) {
                // Both lists grow together, so candidates[i] lies in folders[i].
                location.folders.push_back(full);
                location.candidates.push_back(folder + name);
            }
        }
        return true;
    }

    std::string path = source;
    // The steps below then meet one kind of separator: "//server/a.png" is tested as
    // "\\server\a.png".
    std::replace(path.begin(), path.end(), '/', '\\');
    if (isDevicePath(path)) {
        reason = "is a device path, not a file's";
        return false;
    }
    if (isNetworkPath(path)) {
        reason = "is a network path; textures are read from this computer's disks";
        return false;
    }
    // Without a separator the search gives npos, and npos + 1 wraps to 0, so "a.png" is its own
    // name.
    location.name = path.substr(path.find_last_of('\\') + 1);
    location.candidates.push_back(isAbsolutePath(path) ? path : sources.projectFolder + path);
    return true;
}

std::string searchedFolders(const TextureLocation& location)
{
    std::string folders;
    for (std::size_t i = 0; i < location.folders.size(); ++i) {
        // With three folders, i = 1 puts a comma before its folder and i = 2, the last, puts
        // "and".
        if (i > 0)
            folders += i + 1 == location.folders.size() ? " and " : ", ";
        folders += "\"" + location.folders[i] + "\"";
    }
    return folders;
}

// Expects a location filled from a media source; for any other the folder list is empty.
std::string missingMediaMessage(const TextureLocation& location, const std::string& reader, const char* noun)
{
    return std::string("Cannot find ") + noun + " \"" + location.name + "\" (" + reader + "): it is in none of " +
           searchedFolders(location) + ". Media files come from the site the project was exported from, which serves this one at its own "
           "address as /media/a/" + location.name + " (https://www.shadertoy.com/media/a/" + location.name +
           "): save it into one of those folders.";
}

} // namespace tovrel
