#include "GL3Application.h"

#include "gl/DriverFunction.h"
#include "gl/Extensions.h"
#include "gl/MultisampleFormat.h"
#include "gl/PixelFormatDescriptor.h"
#include "gl/WGLExtensions.h"

#include <stdexcept>

namespace tovrel {

namespace {

// The versions asked for, newest first: forward-compatible core profiles 4.1 to 3.2, then 3.1 and
// 3.0, which have no profiles. Each list ends with a single 0.
const int contextVersionList[][9] = {
    {WGL_CONTEXT_MAJOR_VERSION_ARB, 4, WGL_CONTEXT_MINOR_VERSION_ARB, 1, WGL_CONTEXT_FLAGS_ARB,
     WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB, WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0},
    {WGL_CONTEXT_MAJOR_VERSION_ARB, 4, WGL_CONTEXT_MINOR_VERSION_ARB, 0, WGL_CONTEXT_FLAGS_ARB,
     WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB, WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0},
    {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3, WGL_CONTEXT_FLAGS_ARB,
     WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB, WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0},
    {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 2, WGL_CONTEXT_FLAGS_ARB,
     WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB, WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0},
    {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 1, WGL_CONTEXT_FLAGS_ARB,
     WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB, 0},
    {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 0, WGL_CONTEXT_FLAGS_ARB,
     WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB, 0},
};

// Filled on first use, while a legacy context on the main window is current, and kept.
PFNWGLCREATECONTEXTATTRIBSARBPROC wglCreateContextAttribsARBAddress = nullptr;

// One attempt: wglCreateContextAttribsARB can only be reached while a context is current, so each
// attempt makes a temporary legacy context on the device context and deletes it again. NULL when
// no context results; no context is current afterwards.
HGLRC createContextAttribs(HDC dc, const int* attributes)
{
    const HGLRC temporary = wglCreateContext(dc);
    if (temporary == nullptr)
        return nullptr;
    if (!wglMakeCurrent(dc, temporary)) {
        wglDeleteContext(temporary);
        return nullptr;
    }

    if (wglCreateContextAttribsARBAddress == nullptr)
        wglCreateContextAttribsARBAddress = driverFunction<PFNWGLCREATECONTEXTATTRIBSARBPROC>("wglCreateContextAttribsARB");
    const HGLRC context =
        wglCreateContextAttribsARBAddress != nullptr ? wglCreateContextAttribsARBAddress(dc, nullptr, attributes) : nullptr;

    wglMakeCurrent(dc, nullptr);
    wglDeleteContext(temporary);
    return context;
}

// The operating system's major version, as this program is told it.
DWORD majorVersion()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
#ifdef _MSC_VER
#pragma warning(suppress : 4996) // deprecated, but the major version is all that is asked
#endif
    if (!GetVersionExA(&version))
        throw std::runtime_error("GetVersionEx() failed.");
    return version.dwMajorVersion;
}

} // namespace

void GL3Application::createGLContext()
{
    hDC = GetDC(hWnd);
    if (hDC == nullptr)
        throw std::runtime_error("GetDC() failed.");

    PIXELFORMATDESCRIPTOR descriptor =
        openGLPixelFormatDescriptor(PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
    // From Windows Vista on, ask for a format that works with desktop composition.
    if (majorVersion() >= 6)
        descriptor.dwFlags |= PFD_SUPPORT_COMPOSITION;

    int format = 0;
    if (desiredSamples == -1)
        format = chooseBestMultisampleFormat();
    else if (desiredSamples != 0)
        format = chooseMultisampleFormat(desiredSamples);
    // Also when no multisampled format exists.
    if (format == 0)
        format = ChoosePixelFormat(hDC, &descriptor);
    if (!SetPixelFormat(hDC, format, &descriptor))
        throw std::runtime_error("SetPixelFormat() failed.");

    if (!isExtensionSupported("WGL_ARB_create_context"))
        throw std::runtime_error("Required extension WGL_ARB_create_context is not supported.");

    for (const int* attributes : contextVersionList) {
        hRC = createContextAttribs(hDC, attributes);
        if (hRC != nullptr)
            break;
    }
    if (hRC == nullptr)
        throw std::runtime_error("wglCreateContextAttribsARB() failed for OpenGL 3 context.");

    if (!wglMakeCurrent(hDC, hRC))
        throw std::runtime_error("wglMakeCurrent() failed for OpenGL 3 context.");
}

} // namespace tovrel
