// The WGL functions of the system library, and the pixel-format functions that Wine's gdi32 calls
// for ChoosePixelFormat, SetPixelFormat, DescribePixelFormat, GetPixelFormat and SwapBuffers.

#include "DriverState.h"

#include <algorithm>

using namespace fakegl;

namespace {

// The formats numbered 1 to this count exist.
int pixelFormatCount()
{
    // The count starts at the ordinary format and rises to the highest number the script gives a
    // multisample format. Numbers in between count as existing too, even where no scripted entry
    // uses them.
    int count = fakeglOrdinaryPixelFormat;
    for (const auto& format : script.multisampleFormats)
        count = std::max(count, format.second);
    return count;
}

// Formats are kept by window, not by DC, so a format set through one DC holds for another that
// windowOf maps to the same window.
bool hasPixelFormat(HDC dc)
{
    return pixelFormats.count(windowOf(dc)) != 0;
}

// The descriptor that wglDescribePixelFormat gives for every format: double-buffered RGBA with
// 24 colour and depth bits and 8 alpha and stencil bits.
PIXELFORMATDESCRIPTOR describedFormat()
{
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cAlphaBits = 8;
    descriptor.cDepthBits = 24;
    descriptor.cStencilBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

} // namespace

extern "C" {

// Whatever a descriptor asks for, the answer is the ordinary format; 0, the failure value, is for
// a null descriptor. The flags are recorded so that a test can check what was asked.
int WINAPI wglChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor)
{
    FakeGLCall& call = record("wglChoosePixelFormat");
    call.window = windowOf(dc);
    call.descriptorFlags = descriptor != nullptr ? descriptor->dwFlags : 0;
    call.result = descriptor != nullptr ? fakeglOrdinaryPixelFormat : 0;
    return call.result;
}

BOOL WINAPI wglSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor)
{
    FakeGLCall& call = record("wglSetPixelFormat");
    call.window = windowOf(dc);
    call.descriptorFlags = descriptor != nullptr ? descriptor->dwFlags : 0;
    addValue(call, format);
    // The call is recorded before these checks, so a refused attempt still appears with its
    // window, flags and format. A later accepted call for the same window replaces the number.
    if (script.fails(fakeglFailSetPixelFormat) || call.window == nullptr || format < 1 || format > pixelFormatCount())
        return FALSE;
    pixelFormats[call.window] = format;
    call.result = TRUE;
    return TRUE;
}

int WINAPI wglDescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* descriptor)
{
    FakeGLCall& call = recordCall("wglDescribePixelFormat", format);
    call.window = windowOf(dc);
    if (format < 1 || format > pixelFormatCount())
        return 0;
    // A null or undersized descriptor is left unwritten, yet the call succeeds. It returns the
    // highest format number, as on Windows, so a caller can learn the range without passing a
    // descriptor.
    if (descriptor != nullptr && size >= sizeof *descriptor)
        *descriptor = describedFormat();
    call.result = pixelFormatCount();
    return call.result;
}

int WINAPI wglGetPixelFormat(HDC dc)
{
    FakeGLCall& call = record("wglGetPixelFormat");
    call.window = windowOf(dc);
    const auto found = pixelFormats.find(call.window);
    call.result = found != pixelFormats.end() ? found->second : 0;
    return call.result;
}

BOOL WINAPI wglSwapBuffers(HDC dc)
{
    FakeGLCall& call = record("wglSwapBuffers");
    call.window = windowOf(dc);
    call.result = TRUE;
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc)
{
    FakeGLCall& call = record("wglCreateContext");
    call.window = windowOf(dc);
    if (script.fails(fakeglFailCreateContext) || !hasPixelFormat(dc))
        return nullptr;
    // A plain context is version 2.1 with no flags or profile. The closing false marks it as not
    // made from attributes, so fakeglFailMakeCurrentAttribsContext does not apply to it.
    call.context = addContext(Context{call.window, 2, 1, 0, 0, false});
    call.result = 1;
    return call.context;
}

BOOL WINAPI wglDeleteContext(HGLRC context)
{
    FakeGLCall& call = record("wglDeleteContext");
    call.context = context;
    // Nothing is erased for a handle that is unknown or already deleted, and the call fails
    // without touching the current context.
    if (contexts.erase(context) == 0)
        return FALSE;
    // Deleting the current context leaves none current.
    if (context == currentContext) {
        currentContext = nullptr;
        currentDC = nullptr;
    }
    call.result = TRUE;
    return TRUE;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context)
{
    FakeGLCall& call = record("wglMakeCurrent");
    call.window = windowOf(dc);
    call.context = context;
    if (context == nullptr) {
        currentContext = nullptr;
        currentDC = nullptr;
        call.result = TRUE;
        return TRUE;
    }
    // The refusals below all come before the current pair is changed, so a failed call leaves the
    // earlier context and DC current.
    const auto found = contexts.find(context);
    if (found == contexts.end() || !hasPixelFormat(dc))
        return FALSE;
    // Lets a script have createContextAttribsARB succeed and the use of its context fail, while
    // plain contexts still work.
    if (found->second.fromAttribs && script.fails(fakeglFailMakeCurrentAttribsContext))
        return FALSE;
    currentContext = context;
    currentDC = dc;
    call.result = TRUE;
    return TRUE;
}

HGLRC WINAPI wglGetCurrentContext()
{
    FakeGLCall& call = record("wglGetCurrentContext");
    call.context = currentContext;
    return currentContext;
}

HDC WINAPI wglGetCurrentDC()
{
    FakeGLCall& call = record("wglGetCurrentDC");
    call.window = windowOf(currentDC);
    return currentDC;
}

PROC WINAPI wglGetProcAddress(LPCSTR name)
{
    FakeGLCall& call = record("wglGetProcAddress");
    setText(call, name);
    // Like a real driver's, the answer belongs to the current context: without one there is none.
    if (currentContext == nullptr || name == nullptr)
        return nullptr;
    // A name that findWGLExtension refuses, whether unknown to it or held back by the script, goes
    // on to findGLEntryPoint.
    PROC function = findWGLExtension(name);
    if (function == nullptr)
        function = findGLEntryPoint(name);
    call.result = function != nullptr;
    return function;
}

} // extern "C"
