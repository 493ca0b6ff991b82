#pragma once

#include <string>
#include <vector>

namespace tovrel {

// Where the files of a project's texture inputs are found. A source "/media/a/NAME" is a file of
// the web playgrounds' media, NAME, looked for in order in each of `mediaFolders`, in "media\"
// beside the project file, and in "Content\Media\" of the working directory. Any other source is
// a path of one's own, relative to the project's folder (or absolute). Strings only, the disk
// never looked at (folders are named in full against the working directory): the caller tries
// the candidates.
// "Content\Media\": the media that come with the program, under the working directory.
extern const char* const programMediaFolder;

struct TextureSources {
    std::string projectFolder;             // "" or ending in a separator, as ShaderProject::folder
    std::vector<std::string> mediaFolders; // --media, in the order given
};

struct TextureLocation {
    bool media = false;
    // The file's own name: NAME for media, the path's last part for a path of one's own.
    std::string name;
    // The paths to try, in order: one for a path of one's own.
    std::vector<std::string> candidates;
    // The folders searched for media, in full (against the working directory), each ending in a
    // separator and named once however many ways it was given, for the message when none has it.
    std::vector<std::string> folders;
};

// Where `source` may be found. False with the reason (to follow the source's name, "is not ...")
// for a source that names no plain file: an empty one, a media name with a folder in it, or a
// device or \\?\ path, which a project has no business reading.
bool locateTextureSource(const std::string& source, const TextureSources& sources, TextureLocation& location,
                         std::string& reason);

// The media folders searched, for a message: ""a\", "b\" and "c\"".
std::string searchedFolders(const TextureLocation& location);

// That a media file is in none of the folders, for its reader ("Image, iChannel0"), and where
// such files come from: "Cannot find texture "NAME" (Image, iChannel0): it is in none of "C:\a\",
// "C:\b\" and "C:\c\". ..."
// `noun` names another kind ("music").
std::string missingMediaMessage(const TextureLocation& location, const std::string& reader, const char* noun = "texture");

} // namespace tovrel
