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

} // namespace tovrel
