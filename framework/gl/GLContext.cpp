#include "GL3Application.h"

namespace tovrel {

// Not yet: the application runs without a rendering context.
void GL3Application::createGLContext() {}

} // namespace tovrel
