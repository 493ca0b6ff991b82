#pragma once

#include "base/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// Encodes the image as a 24-bit PNG file's bytes (no alpha), top row first, with GDI+'s own PNG
// encoder. GDI+ must have been started (GL3Application::run does it); any thread may call this.
// False with the reason in `error` when GDI+ cannot encode it.
bool encodePng(const Image& image, std::vector<std::uint8_t>& png, std::string& error);

} // namespace tovrel
