#pragma once

#include <string>
#include <vector>

namespace tovrel {

// The numbered files of a render in its folder.

// FOLDER\frame-00000.png for frame 0, and on; the number has at least five digits.
std::string frameFileName(const std::string& folder, int frame);

// The names of the files in `folder` that a render may have written, frame-*.png (folders of such
// a name aside), sorted; none when the folder does not exist.
std::vector<std::string> frameFilesIn(const std::string& folder);

// Removes those files and nothing else. False with a message naming the first file that cannot
// be removed and the system's reason.
bool removeFrameFiles(const std::string& folder, std::string& error);

} // namespace tovrel
