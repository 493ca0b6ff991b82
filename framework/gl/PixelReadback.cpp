#include "gl/PixelReadback.h"

#include "gl/GLErrors.h"

namespace tovrel {

bool PixelReadback::read(GLuint source, int readWidth, int readHeight, Image& image, std::string& error)
{
    // An error flagged by the drawing means the picture is not what was drawn.
    const bool done = noGLError("drawing the picture", error) && resize(readWidth, readHeight, error) &&
                      resolveAndRead(source, image, error);
    glBindFramebuffer(GL_FRAMEBUFFER, source);
    if (!done)
        image = Image();
    return done;
}

bool PixelReadback::resolveAndRead(GLuint source, Image& image, std::string& error)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    const int width = target.width;
    const int height = target.height;
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (!noGLError("resolving the picture", error))
        return false;

    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    // Rows of 4-byte pixels, without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, image.pixels.data());
    return noGLError("reading the picture back", error);
}

bool PixelReadback::resize(int width, int height, std::string& error)
{
    if (target.framebuffer != 0 && width == target.width && height == target.height)
        return true;
    return target.create(width, height, 0, "the read-back buffer", error);
}

void PixelReadback::release()
{
    target.release();
}

} // namespace tovrel
