#include "GL3Application.h"

#include "base/ErrorStream.h"
#include "base/GdiplusHeaders.h"
#include "base/ProgramArguments.h"
#include "base/WideText.h"
#include "gl/ContextRelease.h"

#include <GL/gl.h>
#include <shellapi.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tovrel {

namespace {

const char* const windowClassName = "GL3ApplicationWindowClass";
const char* const failureCaption = "GL3Application Unhandled Exception";

const DWORD windowExStyle = WS_EX_OVERLAPPEDWINDOW;
// A fixed-size frame: no sizing border and no maximise box.
const DWORD fixedStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD resizableStyle = fixedStyle | WS_THICKFRAME | WS_MAXIMIZEBOX;

void showFailure(const char* message, bool onErrorStream)
{
    if (onErrorStream)
        writeErrorStream(std::string(message) + "\n");
    else
        MessageBoxW(nullptr, wideText(message).c_str(), wideText(failureCaption).c_str(), MB_ICONERROR);
}

} // namespace

GL3Application::GL3Application(const char* title)
    : desiredSamples(0),
      startFullScreen(false),
      waitSource(nullptr),
      resizableWindow(false),
      startWidth(0),
      startHeight(0),
      animateInactive(false),
      acceptDroppedFiles(false),
      reportFailuresOnErrorStream(false),
      windowTitle(title),
      hWnd(nullptr),
      hInstance(GetModuleHandleA(nullptr)),
      hDC(nullptr),
      hRC(nullptr),
      windowWidth(0),
      windowHeight(0),
      exitCode(0),
      savedExStyle(0),
      savedStyle(0),
      accumulatedTime(0.0f),
      averageFrameTime(0.0f),
      isFullScreen(false),
      isActive(false),
      savedWindowRect(),
      windowClass()
{
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = &GL3Application::windowProc;
    windowClass.hInstance = hInstance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = windowClassName;
}

GL3Application::~GL3Application()
{
    // A failed start leaves the window in place until the process ends: the window procedure must
    // not find this object through it once the object is gone.
    if (hWnd != nullptr && IsWindow(hWnd))
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
}

void GL3Application::init(int, char**) {}

void GL3Application::render()
{
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.3f, 0.5f, 0.9f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GL3Application::shutdown() {}

void GL3Application::update(float) {}

void GL3Application::filesDropped(const std::vector<std::string>&) {}

LRESULT GL3Application::msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool GL3Application::createWindow()
{
    if (RegisterClassExA(&windowClass) == 0)
        return false;

    const DWORD windowStyle = resizableWindow ? resizableStyle : fixedStyle;

    // The object's address travels with WM_NCCREATE, so the window procedure can find it from the
    // very first messages on.
    hWnd = CreateWindowExA(windowExStyle, windowClass.lpszClassName, windowTitle, windowStyle, 0, 0, 0, 0,
                           nullptr, nullptr, windowClass.hInstance, this);
    if (hWnd == nullptr) {
        UnregisterClassA(windowClass.lpszClassName, hInstance);
        return false;
    }

    // A client area of half the screen in each direction unless given, centred; every division
    // truncates.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int width = startWidth > 0 ? startWidth : screenWidth / 2;
    const int height = startHeight > 0 ? startHeight : screenHeight / 2;
    const int left = (screenWidth - width) / 2;
    const int top = (screenHeight - height) / 2;
    RECT rect = {left, top, left + width, top + height};
    AdjustWindowRectEx(&rect, windowStyle, FALSE, windowExStyle);
    MoveWindow(hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);

    RECT client;
    GetClientRect(hWnd, &client);
    windowWidth = client.right - client.left;
    windowHeight = client.bottom - client.top;
    if (acceptDroppedFiles)
        DragAcceptFiles(hWnd, TRUE);
    return true;
}

void GL3Application::makeResizable()
{
    if (isFullScreen) {
        // Full screen gives the framed style back when it ends.
        savedStyle |= resizableStyle;
        return;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(style | resizableStyle));
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool GL3Application::waitsForInput() const
{
    // A minimised window has nothing to show, whether or not it keeps the focus.
    return animateInactive ? IsIconic(hWnd) != FALSE : !isActive;
}

void GL3Application::releaseResources()
{
    releaseWindowContexts(hWnd, hDC, hRC);
    UnregisterClassA(windowClass.lpszClassName, hInstance);
}

int GL3Application::run()
{
    ULONG_PTR gdiplusToken = 0;
    const Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);

    int result = 0;
    try {
        if (!createWindow()) {
            // Nothing of the window was left behind to release, and the class may belong to
            // someone else in the process: only report.
            showFailure("The main window could not be created.", reportFailuresOnErrorStream);
            result = 1;
        } else {
            try {
                createGLContext();
                ProgramArguments arguments;
                init(arguments.count(), arguments.values());
                result = mainLoop();
                shutdown();
                releaseResources();
            } catch (...) {
                // The derived class releases its own objects while the context is still current.
                shutdown();
                throw;
            }
        }
    } catch (const std::exception& failure) {
        releaseResources();
        showFailure(failure.what(), reportFailuresOnErrorStream);
        result = 1;
    }

    Gdiplus::GdiplusShutdown(gdiplusToken);
    return result;
}

} // namespace tovrel
