#pragma once

#include <string>

namespace tovrel {

// Makes the folder at `path` with every missing folder above it; a folder already there is
// fine, whatever its path looks like. False with a message naming the folder and the system's
// reason when one cannot be made (a file in the way, no permission, no such drive or share).
bool createFolders(const std::string& path, std::string& error);

} // namespace tovrel
