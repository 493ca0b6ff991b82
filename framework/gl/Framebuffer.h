#pragma once

#include "base/Image.h"
#include "gl/ColourTarget.h"
#include "gl/PixelReadback.h"

#include <string>

namespace tovrel {

// An offscreen target to draw into instead of the window: a framebuffer object with a GL_RGBA8
// colour renderbuffer of a given size and sample count, resolved and read back through a
// PixelReadback. Needs the rendering context current; released explicitly, never by the
// destructor.
class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer() = default;

    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Makes the target, `samples` samples a pixel (0 or 1 for a single-sample one), and leaves it
    // bound. False with a message when the driver flags an error or refuses the framebuffer;
    // nothing is left made then.
    bool create(int width, int height, int samples, std::string& error);
    // Binds the target for drawing and sets the viewport to all of it.
    void bind();
    // The picture drawn so far, resolved; the target stays bound.
    bool read(Image& image, std::string& error);
    // Deletes the objects; calling it again does nothing.
    void release();

    // The framebuffer object's name, 0 before create().
    GLuint name() const { return target.framebuffer; }
    int width() const { return target.width; }
    int height() const { return target.height; }

private:
    ColourTarget target;
    PixelReadback readback;
};

// The sample count of the window's pixel format: GL_SAMPLES, asked while the window's own
// framebuffer is bound.
int windowSamples();
// The largest renderbuffer side that the driver allows: GL_MAX_RENDERBUFFER_SIZE.
int maxRenderbufferSize();

} // namespace tovrel
