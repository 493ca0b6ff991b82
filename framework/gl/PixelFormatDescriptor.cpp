/*
 * Starts from an all-zero descriptor, so a field that is not assigned here asks for nothing; the
 * caller's flags go in unchanged.
 */
#include "gl/PixelFormatDescriptor.h"

namespace tovrel {

PIXELFORMATDESCRIPTOR openGLPixelFormatDescriptor(DWORD flags)
{
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = flags;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 16;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

} // namespace tovrel
