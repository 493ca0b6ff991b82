/*
 * Pairs a ColourTarget to draw into with a PixelReadback that fetches its picture. create() begins
 * with a full release, so calling it again replaces the target, and it ends in bind() because the
 * viewport must follow the new size.
 */
#include "gl/Framebuffer.h"

namespace tovrel {

bool Framebuffer::create(int targetWidth, int targetHeight, int samples, std::string& error)
{
    release();
    if (!target.create(targetWidth, targetHeight, samples, "the offscreen framebuffer", error))
        return false;
    bind();
    return true;
}

void Framebuffer::bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
}

bool Framebuffer::read(Image& image, std::string& error)
{
    return readback.read(target.framebuffer, target.width, target.height, image, error);
}

void Framebuffer::release()
{
    readback.release();
    // The window's framebuffer takes the place of a bound one that goes.
    if (target.framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.release();
}

int windowSamples()
{
    // Starts at 0 because a failing glGetIntegerv leaves the variable unwritten.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

int maxRenderbufferSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
    return size;
}

} // namespace tovrel
