#include "gl/Framebuffer.h"

#include "gl/GLErrors.h"

namespace tovrel {

bool Framebuffer::create(int width, int height, int samples, std::string& error)
{
    release();
    clearGLErrors();
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    if (!noGLError("making the offscreen framebuffer", error) ||
        !framebufferComplete(GL_FRAMEBUFFER, "the offscreen framebuffer", error)) {
        release();
        return false;
    }
    targetWidth = width;
    targetHeight = height;
    bind();
    return true;
}

void Framebuffer::bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, targetWidth, targetHeight);
}

bool Framebuffer::read(Image& image, std::string& error)
{
    return readback.read(framebuffer, targetWidth, targetHeight, image, error);
}

void Framebuffer::release()
{
    readback.release();
    if (framebuffer != 0) {
        // The window's framebuffer takes the place of a bound one that goes.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    if (renderbuffer != 0) {
        glDeleteRenderbuffers(1, &renderbuffer);
        renderbuffer = 0;
    }
    targetWidth = 0;
    targetHeight = 0;
}

int windowSamples()
{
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
