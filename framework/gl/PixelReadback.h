#pragma once

#include "base/Image.h"
#include "gl/ColourTarget.h"

#include <string>

namespace tovrel {

// Reads pixels back from a framebuffer, multisampled or not: a blit of the same rectangles with
// GL_NEAREST into a single-sample GL_RGBA8 renderbuffer resolves the samples, and glReadPixels
// reads that. Reading a multisampled framebuffer directly is not resolved by every driver (Wine's
// window framebuffer was read back unresolved). Needs the rendering context current.
class PixelReadback {
public:
    PixelReadback() = default;
    // Releases nothing: call release() while the context is current.
    ~PixelReadback() = default;

    PixelReadback(const PixelReadback&) = delete;
    PixelReadback& operator=(const PixelReadback&) = delete;

    // The width x height pixels at the bottom left of framebuffer `source` (0 for the window's
    // back buffer: read after drawing and before SwapBuffers) into `image`. The renderbuffer is
    // made on first use and remade when the size changes. Afterwards `source` is bound again, for
    // drawing and reading. False with a message when the driver has flagged an error since the
    // flags were last read (the drawing's: read them before drawing), flags one while reading, or
    // refuses the framebuffer; `image` is left empty then.
    bool read(GLuint source, int width, int height, Image& image, std::string& error);
    // Deletes the framebuffer and renderbuffer; calling it again does nothing.
    void release();

private:
    bool resize(int width, int height, std::string& error);
    bool resolveAndRead(GLuint source, Image& image, std::string& error);

    ColourTarget target;
};

} // namespace tovrel
