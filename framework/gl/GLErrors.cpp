#include "gl/GLErrors.h"

#include <cstdio>

namespace tovrel {

namespace {

// A driver that has lost its context may flag an error on every call: the flags are drained at
// most this many times.
const int mostErrorFlags = 16;

std::string hex(GLenum value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

} // namespace

void clearGLErrors()
{
    for (int i = 0; i < mostErrorFlags && glGetError() != GL_NO_ERROR; ++i) {
    }
}

bool noGLError(const char* what, std::string& error)
{
    const GLenum flag = glGetError();
    if (flag == GL_NO_ERROR)
        return true;
    clearGLErrors();
    error = "OpenGL error " + hex(flag) + " while " + what + ".";
    return false;
}

bool framebufferComplete(GLenum target, const char* what, std::string& error)
{
    const GLenum status = glCheckFramebufferStatus(target);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    error = std::string("The driver refuses ") + what + " (framebuffer status " + hex(status) + ").";
    return false;
}

} // namespace tovrel
