#pragma once

#include <string>

namespace tovrel {

// What a Windows path name is, by its text alone: for the paths that project files name, which
// come from elsewhere and are checked before anything is opened.

// '\' or '/'.
bool isPathSeparator(char c);
// "C:..." or one that begins at a root ("\x", "/x", "\\server\...").
bool isAbsolutePath(const std::string& path);
// "\\server\share\...": opening it would make Windows sign in to whatever host it names, with the
// user's credentials. Device paths begin so too.
bool isNetworkPath(const std::string& path);
// "\\.\" names a device and "\\?\" passes a path to the system unchecked.
bool isDevicePath(const std::string& path);
// "\\?\" or "\\.\" written with backslashes: the system takes the rest as it is, so "/" is no
// separator in it.
bool isLiteralPath(const std::string& path);
// The characters that part the folders of `path`: a backslash alone in a literal path, a
// backslash or "/" otherwise.
const char* pathSeparatorsOf(const std::string& path);

// How much of `path` names where it starts: "C:\" or "C:", "\", "\\server\share\", "\\?\C:\" and
// "\\?\UNC\server\share\" (and "\\.\" as "\\?\"); 0 for a relative path.
std::string::size_type pathRootLength(const std::string& path);

// The folder part of `path` with its separator ("shaders\" of "shaders\a.glsl"), or empty for a
// bare name.
std::string folderOf(const std::string& path);
// The extension of the path's last part, from its dot, in lower case (".mp4"); empty when it has
// none.
std::string lowerCaseExtension(const std::string& path);

// The path made whole against the working directory, as the system resolves it ("media" in
// C:\work is "C:\work\media"; ".." and "." taken out), without looking at the disk; the path as
// it is when the system cannot resolve it.
std::string fullPathName(const std::string& path);

// Whether two path names are the same but for case, as the file system compares them.
bool samePathName(const std::string& a, const std::string& b);

} // namespace tovrel
