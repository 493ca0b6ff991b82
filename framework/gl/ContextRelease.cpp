/*
 * Takes down a window's rendering context before the device context it depends on, and nulls the
 * caller's own handles.
 */
#include "gl/ContextRelease.h"

namespace tovrel {

void releaseWindowContexts(HWND window, HDC& deviceContext, HGLRC& context)
{
    if (deviceContext == nullptr)
        return;
    if (context != nullptr) {
        wglMakeCurrent(deviceContext, nullptr);
        wglDeleteContext(context);
        context = nullptr;
    }
    ReleaseDC(window, deviceContext);
    deviceContext = nullptr;
}

} // namespace tovrel
