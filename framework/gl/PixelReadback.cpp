/*
 * Reads in steps that each run only if the one before succeeded: the target is fitted to the size,
 * the samples are resolved into it, and its pixels go into the image. The source is bound again on
 * success and failure alike.
 */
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
    if (!target.resolveFrom(source, error))
        return false;
    image.width = target.width;
    image.height = target.height;
    // Sized before the read, which writes straight through the pointer.
    image.pixels.resize(static_cast<std::size_t>(target.width) * target.height * 4);
    target.readPixels(image.pixels.data());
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
