#pragma once

#include "GL3Application.h"

#include <vector>

// An application whose protected state the tests can reach, and which records the messages that
// reach its msgProc hook.
class ProbeApplication : public tovrel::GL3Application {
public:
    ProbeApplication() : GL3Application("OpenGL 3 - Parvane") {}

    using GL3Application::createWindow;
    using GL3Application::exitCode;
    using GL3Application::hWnd;
    using GL3Application::isActive;
    using GL3Application::isFullScreen;
    using GL3Application::releaseResources;
    using GL3Application::windowHeight;
    using GL3Application::windowWidth;

    std::vector<UINT> hookedMessages;
    // Cleared, the hook answers sent messages itself, so that the default handling cannot act on
    // them (DefWindowProcA activates a window that is told it was activated).
    bool passToDefault = true;

protected:
    LRESULT msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        hookedMessages.push_back(message);
        if (!passToDefault)
            return 0;
        return GL3Application::msgProc(hwnd, message, wParam, lParam);
    }
};

// Dispatches every message waiting for this thread, as the main loop would.
inline void pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
