#pragma once

// What the tests ask the current context and the window manager about the context creation.

#include <windows.h>

#include <GL/gl.h>

const GLenum GL_SAMPLES_QUERY = 0x80A9;
const GLenum GL_MAJOR_VERSION_QUERY = 0x821B;
const GLenum GL_MINOR_VERSION_QUERY = 0x821C;
const GLenum GL_CONTEXT_FLAGS_QUERY = 0x821E;
const GLenum GL_CONTEXT_PROFILE_MASK_QUERY = 0x9126;
const GLint forwardCompatibleFlag = 0x1;
const GLint coreProfileBit = 0x1;
// What glGetIntegerv leaves in place when the driver does not know the query: OpenGL 3.1 and
// 3.0 have no profiles.
const GLint noAnswer = -1;

inline GLint currentInteger(GLenum name)
{
    GLint value = noAnswer;
    glGetIntegerv(name, &value);
    return value;
}

inline bool dummyGLWindowClassRegistered()
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    return GetClassInfoExA(GetModuleHandleA(nullptr), "DummyGLWindowClass", &windowClass) != FALSE;
}
