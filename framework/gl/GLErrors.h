#pragma once

#include "gl/GLFunctions.h"

#include <string>

namespace tovrel {

// Empties the driver's error flags, so that a check afterwards sees only what came after.
void clearGLErrors();

// False with a message when the driver has flagged an error since the flags were last read:
// "OpenGL error 0x0505 GL_OUT_OF_MEMORY while `what`."
bool noGLError(const char* what, std::string& error);

// False with a message when the framebuffer bound to `target` is not complete:
// "The driver refuses `what` (framebuffer status 0x8CDD GL_FRAMEBUFFER_UNSUPPORTED)."
bool framebufferComplete(GLenum target, const char* what, std::string& error);

} // namespace tovrel
