#include "TestContext.h"

#include <gtest/gtest.h>

namespace {

const char* const className = "GLSLProgramTestWindow";

} // namespace

TestContext::TestContext()
    : window(nullptr), deviceContext(nullptr), context(nullptr)
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    window = CreateWindowA(className, "", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
    deviceContext = GetDC(window);

    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    SetPixelFormat(deviceContext, ChoosePixelFormat(deviceContext, &descriptor), &descriptor);
    context = wglCreateContext(deviceContext);
    if (context == nullptr || !wglMakeCurrent(deviceContext, context))
        ADD_FAILURE() << "No OpenGL context for the test";
}

TestContext::~TestContext()
{
    wglMakeCurrent(nullptr, nullptr);
    if (context != nullptr)
        wglDeleteContext(context);
    ReleaseDC(window, deviceContext);
    DestroyWindow(window);
    UnregisterClassA(className, GetModuleHandleA(nullptr));
}
