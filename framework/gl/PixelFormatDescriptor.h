#pragma once

#include <windows.h>

namespace tovrel {

// The ordinary pixel format that the framework's windows ask for: RGBA with 24 colour bits and
// 16 depth bits in the main plane, and no alpha, accumulation, stencil or auxiliary buffers.
// `flags` are the descriptor's dwFlags.
PIXELFORMATDESCRIPTOR openGLPixelFormatDescriptor(DWORD flags);

} // namespace tovrel
