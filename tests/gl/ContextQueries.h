#pragma once

// What the tests ask the current context and the window manager about the context creation.

#include <windows.h>

#include "GLQueries.h"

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
