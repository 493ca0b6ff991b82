#pragma once

#include <cstdint>
#include <vector>

namespace tovrel {

// A picture read back from OpenGL: 4 bytes a pixel in the order blue, green, red, alpha, rows
// packed without padding and stored bottom row first, as glReadPixels gives them with GL_BGRA and
// GL_UNSIGNED_BYTE. That is also the memory layout of a 32-bit Windows bitmap, so nothing is
// reordered in the frame; the writer turns it around on its own thread.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

} // namespace tovrel
