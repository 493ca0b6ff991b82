/*
 * Builds a framebuffer over one renderbuffer, fills it by a blit from another framebuffer and
 * reads it out. A successful create() sets the size that resolveFrom() and readPixels() work with,
 * so it comes first. readPixels() takes whatever is bound for reading, which after resolveFrom()
 * is this target.
 */
#include "gl/ColourTarget.h"

#include "gl/GLErrors.h"

namespace tovrel {

bool ColourTarget::create(int newWidth, int newHeight, int samples, const char* what, std::string& error)
{
    release();
    // An error left over from earlier calls would otherwise be blamed on this creation.
    clearGLErrors();
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, newWidth, newHeight);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, newWidth, newHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    if (!noGLError((std::string("making ") + what).c_str(), error) || !framebufferComplete(GL_FRAMEBUFFER, what, error)) {
        // The window's framebuffer takes the place of the one that goes.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Clears a half-made target too, since each name is tested on its own.
        release();
        return false;
    }
    width = newWidth;
    height = newHeight;
    return true;
}

bool ColourTarget::resolveFrom(GLuint source, std::string& error) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The two rectangles are equal because a blit from a multisampled framebuffer cannot scale.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    return noGLError("resolving the picture", error);
}

void ColourTarget::readPixels(void* destination) const
{
    // Rows of 4-byte pixels, without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, destination);
}

void ColourTarget::release()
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
