#include "gl/GLErrors.h"

#include <cstdio>

namespace tovrel {

namespace {

// A driver that has lost its context may flag an error on every call: the flags are drained at
// most this many times.
const int mostErrorFlags = 16;

struct NamedValue {
    GLenum value;
    const char* name;
};

const NamedValue errorNames[] = {
    {0x0500, "GL_INVALID_ENUM"},      {0x0501, "GL_INVALID_VALUE"},
    {0x0502, "GL_INVALID_OPERATION"}, {0x0505, "GL_OUT_OF_MEMORY"},
    {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
};

const NamedValue statusNames[] = {
    {0x8CD6, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
    {0x8CD7, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
    {0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED"},
    {0x8D56, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"},
};

// "0x0501 GL_INVALID_VALUE", or the number alone when it has no name here.
template <std::size_t count>
std::string describe(GLenum value, const NamedValue (&names)[count])
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    for (const NamedValue& named : names) {
        if (named.value == value)
            return std::string(text) + " " + named.name;
    }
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
    error = "OpenGL error " + describe(flag, errorNames) + " while " + what + ".";
    return false;
}

bool framebufferComplete(GLenum target, const char* what, std::string& error)
{
    const GLenum status = glCheckFramebufferStatus(target);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    error = std::string("The driver refuses ") + what + " (framebuffer status " + describe(status, statusNames) + ").";
    return false;
}

} // namespace tovrel
