#pragma once

#include "capture/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// Encodes the image as a 24-bit PNG file's bytes (no alpha), top row first, with GDI+'s own PNG
// encoder. GDI+ must have been started (GL3Application::run does it); any thread may call this.
// False with the reason in `error` when GDI+ cannot encode it.
bool encodePng(const Image& image, std::vector<std::uint8_t>& png, std::string& error);

// Encodes the image as above and writes it to `path` as a whole file (writeWholeFile): the path
// holds the complete PNG file or is left as it was. False with a message naming the path.
bool writePngFile(const std::string& path, const Image& image, std::string& error);

} // namespace tovrel
