#pragma once

#include "gl/GLFunctions.h"

#include <string>

namespace tovrel {

// A framebuffer object with one GL_RGBA8 colour renderbuffer: what the offscreen target and the
// read-back are made of. Needs the rendering context current.
struct ColourTarget {
    // Makes the objects, `samples` samples a pixel (0 or 1 for a single-sample renderbuffer), and
    // leaves the framebuffer bound. False with a message naming `what` when the driver flags an
    // error or refuses the framebuffer; nothing is left made then.
    bool create(int width, int height, int samples, const char* what, std::string& error);
    // Deletes the objects; calling it again does nothing.
    void release();

    // Resolves the samples of framebuffer `source`, of at least this size, into this one: a blit
    // of the same rectangle with GL_NEAREST. This one is left bound for reading. False with a
    // message when the driver flags an error.
    bool resolveFrom(GLuint source, std::string& error) const;
    // Reads the pixels of the framebuffer bound for reading, this one's size, as an Image holds
    // them (blue, green, red, alpha, bottom row first, no padding) into `destination`: client
    // memory, or an offset into the buffer bound to GL_PIXEL_PACK_BUFFER.
    void readPixels(void* destination) const;

    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    int width = 0;
    int height = 0;
};

} // namespace tovrel
