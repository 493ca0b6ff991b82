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

    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    int width = 0;
    int height = 0;
};

} // namespace tovrel
