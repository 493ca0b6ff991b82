/*
 * Opens a real window through the base class and lets a test drive it by hand instead of through a
 * main loop. Waiting alternates between dispatching this thread's messages and testing a
 * condition, while msgProc tallies each message before the framework handles it, so conditions can
 * be written against those tallies.
 */
#include "InputWindow.h"

InputWindow::InputWindow()
    : GL3Application("Mouse input test")
{
}

InputWindow::~InputWindow()
{
    // The window may already be gone, for instance after a WM_CLOSE. Destroying it here lets its
    // last messages arrive while counts still exists.
    if (hWnd != nullptr && IsWindow(hWnd))
        DestroyWindow(hWnd);
    releaseResources();
}

::testing::AssertionResult InputWindow::open()
{
    if (!createWindow())
        return ::testing::AssertionFailure() << "the window could not be created";
    ShowWindow(hWnd, SW_SHOWDEFAULT);
    UpdateWindow(hWnd);
    return pumpUntil([this] { return isActive && GetForegroundWindow() == hWnd; },
                     "the window to become the active foreground window");
}

::testing::AssertionResult InputWindow::pumpUntil(const std::function<bool()>& done, const std::string& what,
                                                  DWORD timeLimitMilliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        pump();
        if (done())
            return ::testing::AssertionSuccess();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start > timeLimitMilliseconds)
            return ::testing::AssertionFailure()
                   << "waited " << timeLimitMilliseconds << " ms for " << what
                   << (GetForegroundWindow() == hWnd ? "" : " (the window is not in the foreground)");
        // Wakes for input or after 10 ms, since a condition such as the foreground window can
        // change without a message here.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void InputWindow::pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int InputWindow::received(UINT message) const
{
    const auto found = counts.find(message);
    return found == counts.end() ? 0 : found->second;
}

POINT InputWindow::clientCentre() const
{
    RECT client;
    GetClientRect(hWnd, &client);
    return {client.right / 2, client.bottom / 2};
}

POINT InputWindow::clientCentreOnScreen() const
{
    POINT centre = clientCentre();
    ClientToScreen(hWnd, &centre);
    return centre;
}

LRESULT InputWindow::msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++counts[message];
    return GL3Application::msgProc(hwnd, message, wParam, lParam);
}
