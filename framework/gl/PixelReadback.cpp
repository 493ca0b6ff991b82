#include "gl/PixelReadback.h"

#include "gl/GLErrors.h"

namespace tovrel {

bool PixelReadback::read(GLuint source, int readWidth, int readHeight, Image& image, std::string& error)
{
    clearGLErrors();
    const bool done = resize(readWidth, readHeight, error) && resolveAndRead(source, image, error);
    glBindFramebuffer(GL_FRAMEBUFFER, source);
    if (!done)
        image = Image();
    return done;
}

bool PixelReadback::resolveAndRead(GLuint source, Image& image, std::string& error)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (!noGLError("resolving the picture", error))
        return false;

    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Rows of 4-byte pixels, without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, image.pixels.data());
    return noGLError("reading the picture back", error);
}

bool PixelReadback::resize(int newWidth, int newHeight, std::string& error)
{
    if (framebuffer != 0 && newWidth == width && newHeight == height)
        return true;
    release();
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, newWidth, newHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    if (!noGLError("making the read-back buffer", error) ||
        !framebufferComplete(GL_DRAW_FRAMEBUFFER, "the read-back buffer", error)) {
        release();
        return false;
    }
    width = newWidth;
    height = newHeight;
    return true;
}

void PixelReadback::release()
{
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    if (renderbuffer != 0) {
        glDeleteRenderbuffers(1, &renderbuffer);
        renderbuffer = 0;
    }
    width = 0;
    height = 0;
}

} // namespace tovrel
