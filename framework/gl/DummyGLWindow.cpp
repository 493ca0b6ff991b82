#include "gl/DummyGLWindow.h"

#include "gl/ContextRelease.h"
#include "gl/Extensions.h"
#include "gl/PixelFormatDescriptor.h"

namespace tovrel {

namespace {

const char* const dummyGLWindowClassName = "DummyGLWindowClass";

WNDCLASSEXA dummyGLWindowClass;
HWND dummyGLWindow = nullptr;
HDC dummyGLWindowDC = nullptr;
HGLRC dummyGLContext = nullptr;

} // namespace

LRESULT CALLBACK dummyGLWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The class is CS_OWNDC: this device context stays the window's until it is destroyed.
        dummyGLWindowDC = GetDC(hWnd);
        if (dummyGLWindowDC == nullptr)
            return -1;
        break;
    case WM_DESTROY:
        releaseWindowContexts(hWnd, dummyGLWindowDC, dummyGLContext);
        // Ends the message loop of destroyDummyGLWindow.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

bool createDummyGLWindow()
{
    dummyGLWindowClass = WNDCLASSEXA();
    dummyGLWindowClass.cbSize = sizeof(WNDCLASSEXA);
    dummyGLWindowClass.style = CS_OWNDC;
    dummyGLWindowClass.lpfnWndProc = &dummyGLWindowProc;
    dummyGLWindowClass.hInstance = GetModuleHandleA(nullptr);
    dummyGLWindowClass.lpszClassName = dummyGLWindowClassName;
    if (RegisterClassExA(&dummyGLWindowClass) == 0)
        return false;

    // Never shown. Its WM_CREATE takes the device context.
    dummyGLWindow = CreateWindowExA(0, dummyGLWindowClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr,
                                    dummyGLWindowClass.hInstance, nullptr);
    if (dummyGLWindow == nullptr)
        return false;

    // Single-buffered: nothing is ever drawn. A format of 0 from ChoosePixelFormat makes
    // SetPixelFormat fail.
    const PIXELFORMATDESCRIPTOR descriptor = openGLPixelFormatDescriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
    if (!SetPixelFormat(dummyGLWindowDC, ChoosePixelFormat(dummyGLWindowDC, &descriptor), &descriptor))
        return false;

    dummyGLContext = wglCreateContext(dummyGLWindowDC);
    if (dummyGLContext == nullptr)
        return false;
    return wglMakeCurrent(dummyGLWindowDC, dummyGLContext) != FALSE;
}

void destroyDummyGLWindow()
{
    if (dummyGLWindow != nullptr) {
        // WM_CLOSE reaches DefWindowProcA, which destroys the window; its WM_DESTROY releases the
        // contexts and posts the WM_QUIT that ends this loop. GetMessageA answers -1 when it
        // fails, so only a positive answer is a message to dispatch.
        PostMessageA(dummyGLWindow, WM_CLOSE, 0, 0);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        dummyGLWindow = nullptr;
    }
    UnregisterClassA(dummyGLWindowClassName, dummyGLWindowClass.hInstance);
    // The strings belonged to the context that is now gone.
    forgetExtensionStrings();
}

} // namespace tovrel
