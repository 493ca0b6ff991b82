#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// Writes `bytes` as the file at `path`: first under a temporary name beside it (`path` with
// ".partial" added), then renamed over `path` once every byte is written, so that `path` never holds part of a file. A
// failure removes the temporary file, leaves `path` as it was, and answers false with a message
// that names the path and the system's reason.
bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

} // namespace tovrel
