#pragma once

#include <windows.h>

namespace tovrel {

// Releases a window's OpenGL context and device context: makes no context current, deletes the
// context and releases the device context, each only when it is held, and forgets them, so that
// releasing twice does nothing. A context is only ever held together with its device context.
void releaseWindowContexts(HWND window, HDC& deviceContext, HGLRC& context);

} // namespace tovrel
