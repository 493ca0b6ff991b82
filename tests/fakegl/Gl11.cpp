// The OpenGL 1.1 functions of the system library that the framework and its tests call.

#include "DriverState.h"
#include "GLQueries.h"

#include <string>

using namespace fakegl;

namespace {

const GLint GL_RGBA32F_FORMAT = 0x8814;

// Starts at 1 because OpenGL keeps the name 0 for the default texture. The counter only rises, so
// a deleted texture's name is not handed out again.
GLuint nextTextureName = 1;

// Colours as thousandths in the record.
int thousandths(GLclampf value)
{
    // The cast cuts towards zero, so a half is first added away from zero to round to the nearest.
    // For example 0.0006 becomes 0.6, then 1.1, then 1, and -0.0006 becomes -1.
    return static_cast<int>(value * 1000.0f + (value < 0 ? -0.5f : 0.5f));
}

} // namespace

extern "C" {

void APIENTRY glClear(GLbitfield mask)
{
    recordCall("glClear", mask);
}

void APIENTRY glFlush()
{
    recordCall("glFlush");
}

void APIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    // Scaled before recording, since recordCall casts its arguments to int and would store a
    // colour of 0.25 as 0.
    recordCall("glClearColor", thousandths(red), thousandths(green), thousandths(blue), thousandths(alpha));
}

void APIENTRY glEnable(GLenum capability)
{
    recordCall("glEnable", capability);
}

void APIENTRY glGenTextures(GLsizei n, GLuint* textures)
{
    recordCall("glGenTextures", n, textures);
    for (GLsizei i = 0; i < n; ++i)
        textures[i] = nextTextureName++;
}

void APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures)
{
    recordCall("glDeleteTextures", n, textures);
}

void APIENTRY glBindTexture(GLenum target, GLuint texture)
{
    recordCall("glBindTexture", target, texture);
}

void APIENTRY glTexParameteri(GLenum target, GLenum name, GLint value)
{
    recordCall("glTexParameteri", target, name, value);
}

void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                           GLint border, GLenum format, GLenum type, const void* pixels)
{
    recordCall("glTexImage2D", target, level, internalFormat, width, height, border, format, type, pixels);
    // The upload is recorded whether or not it fails. The flag then stays up until glGetError
    // reads it, whatever calls come between.
    if (internalFormat == GL_RGBA32F_FORMAT && script.fails(fakeglOutOfMemoryFloatTextures))
        errorFlag = GL_OUT_OF_MEMORY;
}

void APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                              GLenum format, GLenum type, const void* pixels)
{
    recordCall("glTexSubImage2D", target, level, x, y, width, height, format, type, pixels);
}

void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    recordCall("glViewport", x, y, width, height);
}

void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    recordCall("glDrawArrays", mode, first, count);
    if (script.fails(fakeglDrawOutOfMemory))
        errorFlag = GL_OUT_OF_MEMORY;
}

GLenum APIENTRY glGetError()
{
    FakeGLCall& call = recordCall("glGetError");
    // The flag is copied before it is cleared, so one failure is reported once and a second call
    // in a row answers GL_NO_ERROR.
    const GLenum flag = errorFlag;
    errorFlag = GL_NO_ERROR;
    call.result = static_cast<int>(flag);
    return flag;
}

void APIENTRY glPixelStorei(GLenum name, GLint value)
{
    recordCall("glPixelStorei", name, value);
}

void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    recordCall("glReadPixels", x, y, width, height, format, type, pixels);
}

const GLubyte* APIENTRY glGetString(GLenum name)
{
    FakeGLCall& call = recordCall("glGetString", name);
    // Static because GL_VERSION hands out a pointer into it, which must outlive the call. It is
    // assigned again on each call made with a current context, so a caller that needs the text
    // later should copy it.
    static std::string version;
    const char* text = nullptr;
    // Without a current context the answer is NULL for every name.
    if (currentContext != nullptr) {
        // currentContext must be a key of contexts: the index operator would otherwise add an
        // entry, which liveContextCount would count.
        const Context& context = contexts[currentContext];
        version = std::to_string(context.major) + "." + std::to_string(context.minor) + " fakegl";
        switch (name) {
        case GL_VENDOR:
            text = "Parvane tests";
            break;
        case GL_RENDERER:
            text = "fakegl";
            break;
        case GL_VERSION:
            text = version.c_str();
            break;
        case GL_EXTENSIONS:
            text = script.hasGLExtensions ? script.glExtensions.c_str() : nullptr;
            break;
        default:
            break;
        }
    }
    // The record tells only whether there was a string, as 1 or 0, not which one.
    call.result = text != nullptr;
    return reinterpret_cast<const GLubyte*>(text);
}

void APIENTRY glGetIntegerv(GLenum name, GLint* value)
{
    recordCall("glGetIntegerv", name);
    // The call is already recorded, but the caller's value is left as it was, as it is for a name
    // the switch does not know.
    if (currentContext == nullptr)
        return;
    const Context& context = contexts[currentContext];
    switch (name) {
    case GL_MAJOR_VERSION_QUERY:
        *value = context.major;
        break;
    case GL_MINOR_VERSION_QUERY:
        *value = context.minor;
        break;
    case GL_CONTEXT_FLAGS_QUERY:
        *value = context.flags;
        break;
    case GL_CONTEXT_PROFILE_MASK_QUERY:
        *value = context.profileMask;
        break;
    // Goes from the context's window to its pixel format, and from there to the scripted sample
    // count.
    case GL_SAMPLES_QUERY:
        *value = samplesOf(pixelFormats[context.window]);
        break;
    case GL_MAX_RENDERBUFFER_SIZE_QUERY:
        *value = 16384;
        break;
    default:
        break;
    }
}

} // extern "C"
