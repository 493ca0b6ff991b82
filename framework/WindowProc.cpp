/*
 * Routes the window's messages to the application object and switches between a window and full
 * screen. windowProc finds the object in the window's user data and hands over to handleMessage,
 * which feeds the input objects first, then keeps size and activity up to date, and passes what it
 * has not answered itself to msgProc. toggleFullScreen shares isFullScreen with the activation
 * handling, so a full-screen window is minimised when it loses activation.
 */
#include "GL3Application.h"

#include "base/WideText.h"
#include "input/Input.h"

#include <shellapi.h>

namespace tovrel {

namespace {

// The paths of a drop, in UTF-8, which ends with it.
std::vector<std::string> takeDroppedFiles(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Asked without a buffer, the call gives the length without the terminator; the copy below
        // needs one more, which lands on the string's own terminator.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        if (path.empty())
            continue;
        DragQueryFileW(drop, i, &path[0], static_cast<UINT>(path.size() + 1));
        paths.push_back(utf8Text(path));
    }
    // Frees the drop's memory, so the handle is of no use to the caller afterwards.
    DragFinish(drop);
    return paths;
}

} // namespace

LRESULT CALLBACK GL3Application::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    GL3Application* application;
    if (message == WM_NCCREATE) {
        // The pointer comes from the last argument of CreateWindowExA, which has to be a
        // GL3Application* for this cast from void* to hold.
        application = static_cast<GL3Application*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(application));
    } else {
        application = reinterpret_cast<GL3Application*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }

    // Messages before WM_NCCREATE, such as WM_GETMINMAXINFO, come before the object is known.
    if (application == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);

    // Set from every message, so that it is valid while CreateWindowExA is still running.
    application->hWnd = hwnd;
    return application->handleMessage(hwnd, message, wParam, lParam);
}

LRESULT GL3Application::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    mouse.handleMsg(message, wParam, lParam);
    keyEvents.handleMsg(message, wParam, lParam);
    keyboard.handleMsg(message, wParam, lParam);
    if (message == WM_CHAR)
        keyboard.lastChar = static_cast<std::uint32_t>(wParam);

    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(exitCode);
        return 0;
    case WM_DROPFILES:
        filesDropped(takeDroppedFiles(reinterpret_cast<HDROP>(wParam)));
        return 0;
    case WM_SIZE:
        // Minimising, too, gives 0 x 0.
        windowWidth = LOWORD(lParam);
        windowHeight = HIWORD(lParam);
        break;
    case WM_ACTIVATE:
        // The whole wParam: with the minimised flag in the high word nothing changes.
        if (wParam == WA_INACTIVE) {
            // A topmost window would otherwise stay over the one the user changed to.
            if (isFullScreen)
                ShowWindow(hwnd, SW_MINIMIZE);
            mouse.detach();
            isActive = false;
        } else if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
            mouse.attach(hwnd);
            isActive = true;
        }
        break;
    default:
        break;
    }
    return msgProc(hwnd, message, wParam, lParam);
}

void GL3Application::toggleFullScreen()
{
    isFullScreen = !isFullScreen;
    const UINT frameChanged = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW;
    if (isFullScreen) {
        // Read before the styles change, since the way back needs the window as it was.
        savedExStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_EXSTYLE));
        savedStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
        GetWindowRect(hWnd, &savedWindowRect);

        SetWindowLongA(hWnd, GWL_EXSTYLE, 0);
        SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
        // Windows applies a changed frame style only with SWP_FRAMECHANGED; the zeros are ignored
        // because of SWP_NOMOVE and SWP_NOSIZE.
        SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, frameChanged);

        // The desktop's resolution: the display mode is never changed.
        windowWidth = GetSystemMetrics(SM_CXSCREEN);
        windowHeight = GetSystemMetrics(SM_CYSCREEN);
        SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, windowWidth, windowHeight, SWP_SHOWWINDOW);
    } else {
        SetWindowLongA(hWnd, GWL_EXSTYLE, static_cast<LONG>(savedExStyle));
        SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(savedStyle));
        SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, frameChanged);
        // The saved rectangle is the outer one in screen coordinates: 100, 50 to 900, 650 gives
        // 800 x 600 at 100, 50. windowWidth and windowHeight are not set here but follow with
        // WM_SIZE.
        SetWindowPos(hWnd, HWND_NOTOPMOST, savedWindowRect.left, savedWindowRect.top,
                     savedWindowRect.right - savedWindowRect.left, savedWindowRect.bottom - savedWindowRect.top,
                     SWP_SHOWWINDOW);
    }
}

} // namespace tovrel
